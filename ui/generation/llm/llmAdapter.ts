import { CONNECTION_FAILED, CONNECTION_TEST_FAILED, REQUEST_FAILED, discard, messageOf, readBody, scrub } from './llmHttp';
import { PUBLIC_API_BASES, modelsOf } from './llmModels';
import type {
  ChatCompletion,
  ChatCompletionChunk,
  ChatRequest,
  ChunkHandler,
  ConfigCheck,
  LlmModelInfo,
  LlmProviderConfig,
  LlmProviderId,
  LlmTestResult,
} from './types';

export const EMPTY_KEY = 'API密钥不能为空';
export const keyFormatError = (prefix: string) => `API密钥格式不正确，应以${prefix}开头`;

/** A language-model service client: model table, configuration check, connection test and chat. */
export abstract class LlmAdapter {
  constructor(
    public config: LlmProviderConfig,
    public readonly provider: LlmProviderId,
  ) {}

  abstract getProviderName(): string;
  abstract validateConfig(): ConfigCheck;
  /** Never throws: every failure becomes { success: false, error }. */
  abstract testConnection(): Promise<LlmTestResult>;
  abstract complete(request: ChatRequest): Promise<ChatCompletion>;

  getModels(): LlmModelInfo[] {
    return modelsOf(this.provider);
  }

  async completeStream(_request: ChatRequest, _onChunk: ChunkHandler): Promise<void> {
    throw new Error(`Provider ${this.provider} does not support streaming`);
  }

  protected getHeaders(): Record<string, string> {
    return { 'Content-Type': 'application/json' };
  }

  /** The configured base without trailing slashes, else the service's public base. */
  protected apiBase(): string {
    const configured = (this.config.baseUrl ?? '').trim();
    return (configured || PUBLIC_API_BASES[this.provider]).replace(/\/+$/, '');
  }

  /** The credential texts this client holds; they are cut out of every error text. */
  protected secrets(): string[] {
    const { apiKey, accessKey, secretKey } = this.config;
    return [apiKey, accessKey, secretKey].filter((value): value is string => typeof value === 'string').map((value) => value.trim());
  }

  protected apiKey(): string {
    return (this.config.apiKey ?? '').trim();
  }

  protected checkKey(prefix?: string): ConfigCheck {
    const key = this.apiKey();
    if (!key) return { valid: false, error: EMPTY_KEY };
    if (prefix && !key.startsWith(prefix)) return { valid: false, error: keyFormatError(prefix) };
    return { valid: true };
  }

  protected safe(message: string): string {
    return scrub(message, this.secrets());
  }

  /** An Error whose text is the service's reason, else the generic one, with no credential in it. */
  protected failure(reason: string | undefined, fallback = REQUEST_FAILED): Error {
    return new Error(this.safe(reason ?? fallback));
  }

  /** Runs a request for a connection test; `accepts` decides which statuses count as success. */
  protected async probe(
    send: () => Promise<Response>,
    reasonOf: (body: unknown) => string | undefined,
    accepts: (status: number) => boolean = (status) => status >= 200 && status < 300,
  ): Promise<LlmTestResult> {
    const started = Date.now();
    try {
      const response = await send();
      const latency = Date.now() - started;
      if (accepts(response.status)) {
        discard(response);
        return { success: true, latency };
      }
      const body = await readBody(response);
      return { success: false, latency, error: this.safe(reasonOf(body) ?? CONNECTION_FAILED) };
    } catch (error) {
      return { success: false, error: this.safe(messageOf(error) ?? CONNECTION_TEST_FAILED) };
    }
  }

  /** POSTs JSON and answers the parsed body; a failure status throws the service's reason. */
  protected async postJson(url: string, body: unknown, headers: Record<string, string>, reasonOf: (body: unknown) => string | undefined): Promise<unknown> {
    const response = await this.send(url, { method: 'POST', headers, body: JSON.stringify(body) });
    const parsed = await readBody(response);
    if (!response.ok) throw this.failure(reasonOf(parsed));
    if (parsed === undefined) throw this.failure(undefined);
    return parsed;
  }

  /** POSTs JSON for a stream; a failure status throws the service's reason, else the open response is answered. */
  protected async openStream(url: string, body: unknown, headers: Record<string, string>, reasonOf: (body: unknown) => string | undefined): Promise<Response> {
    const response = await this.send(url, { method: 'POST', headers, body: JSON.stringify(body) });
    if (!response.ok) throw this.failure(reasonOf(await readBody(response)));
    return response;
  }

  /** fetch, with any credential cut out of a transport error's text. */
  protected async send(url: string, init: RequestInit): Promise<Response> {
    try {
      return await fetch(url, init);
    } catch (error) {
      throw this.failure(messageOf(error));
    }
  }

  /** A completion record for services whose answers the client reshapes. */
  protected completion(id: string, model: string, role: string, content: string, finishReason: string | null): ChatCompletion {
    return {
      id,
      object: 'chat.completion',
      created: Math.floor(Date.now() / 1000),
      model,
      choices: [{ index: 0, message: { role, content }, finish_reason: finishReason }],
    };
  }

  protected chunk(id: string, model: string, content: string): ChatCompletionChunk {
    return { id, object: 'chat.completion.chunk', created: Math.floor(Date.now() / 1000), model, choices: [{ index: 0, delta: { content } }] };
  }
}
