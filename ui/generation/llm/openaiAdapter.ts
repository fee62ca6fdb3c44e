import { LlmAdapter } from './llmAdapter';
import { field, isRecord, text } from './llmHttp';
import { STOP_STREAM, dataPayload, parseJson, readLines } from './lineReader';
import type { ChatCompletion, ChatCompletionChunk, ChatRequest, ChunkHandler, ConfigCheck, LlmProviderConfig, LlmTestResult } from './types';

const DEFAULT_MODEL = 'gpt-4';
const errorMessage = (body: unknown) => text(field(body, 'error', 'message'));

export class OpenAILlmAdapter extends LlmAdapter {
  constructor(config: LlmProviderConfig) {
    super(config, 'openai');
  }

  getProviderName(): string {
    return 'OpenAI';
  }

  validateConfig(): ConfigCheck {
    return this.checkKey('sk-');
  }

  protected getHeaders(): Record<string, string> {
    return { ...super.getHeaders(), Authorization: `Bearer ${this.apiKey()}` };
  }

  testConnection(): Promise<LlmTestResult> {
    return this.probe(() => fetch(`${this.apiBase()}/v1/models`, { headers: { Authorization: `Bearer ${this.apiKey()}` } }), errorMessage);
  }

  private body(request: ChatRequest, stream: boolean) {
    const { config } = this;
    return {
      model: request.model || config.model || DEFAULT_MODEL,
      messages: request.messages,
      temperature: request.temperature ?? config.temperature ?? 0.7,
      max_tokens: request.maxTokens ?? config.maxTokens ?? 2048,
      top_p: request.topP ?? config.topP ?? 1,
      stream,
      stop: request.stop,
    };
  }

  async complete(request: ChatRequest): Promise<ChatCompletion> {
    const answer = await this.postJson(`${this.apiBase()}/v1/chat/completions`, this.body(request, false), this.getHeaders(), errorMessage);
    if (!isRecord(answer)) throw this.failure(undefined);
    return answer as unknown as ChatCompletion;
  }

  async completeStream(request: ChatRequest, onChunk: ChunkHandler): Promise<void> {
    const response = await this.openStream(`${this.apiBase()}/v1/chat/completions`, this.body(request, true), this.getHeaders(), errorMessage);
    await readLines(response, (line) => {
      const payload = dataPayload(line);
      if (payload === null) return;
      if (payload.trim() === '[DONE]') return STOP_STREAM;
      const chunk = parseJson(payload);
      if (isRecord(chunk)) onChunk(chunk as unknown as ChatCompletionChunk);
    });
  }
}
