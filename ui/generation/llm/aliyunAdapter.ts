import { LlmAdapter } from './llmAdapter';
import { field, isRecord, text } from './llmHttp';
import { dataPayload, parseJson, readLines } from './lineReader';
import type { ChatCompletion, ChatRequest, ChunkHandler, ConfigCheck, LlmProviderConfig, LlmTestResult } from './types';

const DEFAULT_MODEL = 'qwen-plus';
export const QWEN_PATH = '/api/v1/services/aigc/text-generation/generation';

/** The service puts its reason at the top level; an "error" record is read too. */
const errorMessage = (body: unknown) => text(field(body, 'error', 'message')) ?? text(field(body, 'message'));

const firstMessage = (answer: unknown) => field(answer, 'output', 'choices', 0, 'message');

export class AliyunLlmAdapter extends LlmAdapter {
  constructor(config: LlmProviderConfig) {
    super(config, 'aliyun');
  }

  getProviderName(): string {
    return '阿里通义千问';
  }

  validateConfig(): ConfigCheck {
    return this.checkKey('sk-');
  }

  protected getHeaders(): Record<string, string> {
    return { ...super.getHeaders(), Authorization: `Bearer ${this.apiKey()}` };
  }

  /** A 400 means the key was accepted and only the small test request was refused. */
  testConnection(): Promise<LlmTestResult> {
    const body = { model: 'qwen-turbo', input: { messages: [{ role: 'user', content: 'test' }] }, parameters: { max_tokens: 10 } };
    return this.probe(
      () => fetch(`${this.apiBase()}${QWEN_PATH}`, { method: 'POST', headers: this.getHeaders(), body: JSON.stringify(body) }),
      errorMessage,
      (status) => (status >= 200 && status < 300) || status === 400,
    );
  }

  private modelOf(request: ChatRequest): string {
    return request.model || this.config.model || DEFAULT_MODEL;
  }

  private body(request: ChatRequest, stream: boolean) {
    const { config } = this;
    return {
      model: this.modelOf(request),
      input: { messages: request.messages },
      parameters: {
        temperature: request.temperature ?? config.temperature ?? 0.7,
        top_p: request.topP ?? config.topP ?? 0.8,
        max_tokens: request.maxTokens ?? config.maxTokens ?? 2048,
        result_format: 'message',
        ...(stream ? { incremental_output: true } : {}),
      },
    };
  }

  async complete(request: ChatRequest): Promise<ChatCompletion> {
    const answer = await this.postJson(`${this.apiBase()}${QWEN_PATH}`, this.body(request, false), this.getHeaders(), errorMessage);
    if (!isRecord(answer)) throw this.failure(undefined);
    const message = firstMessage(answer);
    const content = field(message, 'content') ?? field(answer, 'output', 'text');
    const finish = field(answer, 'output', 'choices', 0, 'finish_reason');
    return this.completion(
      `qwen-${Date.now()}`,
      this.modelOf(request),
      text(field(message, 'role')) ?? 'assistant',
      typeof content === 'string' ? content : '',
      typeof finish === 'string' && finish ? finish : 'stop',
    );
  }

  async completeStream(request: ChatRequest, onChunk: ChunkHandler): Promise<void> {
    const model = this.modelOf(request);
    const id = `qwen-${Date.now()}`;
    // The service streams only when the request asks for server-sent events.
    const headers = { ...this.getHeaders(), 'X-DashScope-SSE': 'enable' };
    const response = await this.openStream(`${this.apiBase()}${QWEN_PATH}`, this.body(request, true), headers, errorMessage);
    await readLines(response, (line) => {
      if (!line.trim()) return;
      // Event lines carry the JSON after "data:"; bare JSON lines are taken as well.
      const event = parseJson(dataPayload(line) ?? line);
      if (!isRecord(event)) return;
      const content = field(firstMessage(event), 'content');
      if (typeof content === 'string' && content) onChunk(this.chunk(id, model, content));
      else if (!isRecord(event.output) && text(event.code)) throw this.failure(errorMessage(event));
    });
  }
}
