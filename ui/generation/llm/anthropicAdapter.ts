import { LlmAdapter } from './llmAdapter';
import { field, isRecord, text } from './llmHttp';
import { dataPayload, parseJson, readLines } from './lineReader';
import type { ChatCompletion, ChatRequest, ChunkHandler, ConfigCheck, LlmProviderConfig, LlmTestResult } from './types';

const DEFAULT_MODEL = 'claude-3-5-sonnet-latest';
const API_VERSION = '2023-06-01';
const errorMessage = (body: unknown) => text(field(body, 'error', 'message'));

/** The first system message becomes `system`; the others are not sent. */
export function anthropicMessages(messages: ChatRequest['messages']) {
  const system = messages.find((m) => m.role === 'system')?.content;
  const rest = messages
    .filter((m) => m.role !== 'system')
    .map((m) => ({ role: m.role === 'assistant' ? 'assistant' : 'user', content: m.content }));
  return { system, messages: rest };
}

export class AnthropicLlmAdapter extends LlmAdapter {
  constructor(config: LlmProviderConfig) {
    super(config, 'anthropic');
  }

  getProviderName(): string {
    return 'Anthropic Claude';
  }

  validateConfig(): ConfigCheck {
    return this.checkKey('sk-ant-');
  }

  protected getHeaders(): Record<string, string> {
    return {
      ...super.getHeaders(),
      'x-api-key': this.apiKey(),
      'anthropic-version': API_VERSION,
      // The page calls the service directly; without this the service refuses cross-origin calls.
      'anthropic-dangerous-direct-browser-access': 'true',
    };
  }

  testConnection(): Promise<LlmTestResult> {
    const body = { model: 'claude-3-haiku-latest', max_tokens: 1, messages: [{ role: 'user', content: 'test' }] };
    return this.probe(
      () => fetch(`${this.apiBase()}/v1/messages`, { method: 'POST', headers: this.getHeaders(), body: JSON.stringify(body) }),
      errorMessage,
    );
  }

  private body(request: ChatRequest, stream: boolean) {
    const { config } = this;
    const { system, messages } = anthropicMessages(request.messages);
    return {
      model: this.modelOf(request),
      messages,
      system,
      temperature: request.temperature ?? config.temperature ?? 0.7,
      max_tokens: request.maxTokens ?? config.maxTokens ?? 4096,
      top_p: request.topP ?? config.topP,
      stop_sequences: request.stop,
      stream,
    };
  }

  private modelOf(request: ChatRequest): string {
    return request.model || this.config.model || DEFAULT_MODEL;
  }

  async complete(request: ChatRequest): Promise<ChatCompletion> {
    const answer = await this.postJson(`${this.apiBase()}/v1/messages`, this.body(request, false), this.getHeaders(), errorMessage);
    if (!isRecord(answer)) throw this.failure(undefined);
    const result = this.completion(
      `anthropic-${Date.now()}`,
      this.modelOf(request),
      'assistant',
      String(field(answer, 'content', 0, 'text') ?? ''),
      (field(answer, 'stop_reason') as string | undefined) ?? null,
    );
    const input = Number(field(answer, 'usage', 'input_tokens') ?? 0);
    const output = Number(field(answer, 'usage', 'output_tokens') ?? 0);
    if (isRecord(answer.usage)) result.usage = { prompt_tokens: input, completion_tokens: output, total_tokens: input + output };
    return result;
  }

  async completeStream(request: ChatRequest, onChunk: ChunkHandler): Promise<void> {
    const model = this.modelOf(request);
    const id = `anthropic-${Date.now()}`;
    const response = await this.openStream(`${this.apiBase()}/v1/messages`, this.body(request, true), this.getHeaders(), errorMessage);
    await readLines(response, (line) => {
      const payload = dataPayload(line);
      const event = payload === null ? undefined : parseJson(payload);
      if (!isRecord(event)) return;
      // The service reports a failure in the middle of a stream as an "error" event.
      if (event.type === 'error') throw this.failure(errorMessage(event));
      const delta = field(event, 'delta', 'text');
      if (event.type === 'content_block_delta' && typeof delta === 'string') onChunk(this.chunk(id, model, delta));
    });
  }
}
