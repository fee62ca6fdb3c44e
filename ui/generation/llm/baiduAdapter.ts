import { LlmAdapter } from './llmAdapter';
import { field, isRecord, readBody, text } from './llmHttp';
import { dataPayload, parseJson, readLines } from './lineReader';
import type { ChatCompletion, ChatRequest, ChunkHandler, ConfigCheck, LlmProviderConfig, LlmTestResult } from './types';

const DEFAULT_MODEL = 'ernie-3.5-8k-preview';
export const TOKEN_FAILED = '获取Access Token失败';
export const EMPTY_ACCESS_KEY = 'API Key不能为空';
export const EMPTY_SECRET_KEY = 'Secret Key不能为空';
/** Renew this long before the service says the token ends. */
const RENEW_EARLY_SECONDS = 60;
/** The service's codes for a token it no longer accepts. */
const TOKEN_REFUSED = new Set([110, 111]);

const errorMessage = (body: unknown) => text(field(body, 'error_msg'));

/**
 * ERNIE: an OAuth client-credentials token, kept in this object until 60 s before
 * it ends, then chat calls carrying it. The service's scheme puts the pair and the
 * token in the query, so these URLs are never logged.
 */
export class BaiduLlmAdapter extends LlmAdapter {
  private accessToken: string | null = null;
  private tokenExpiry = 0;

  constructor(config: LlmProviderConfig) {
    super(config, 'baidu');
  }

  getProviderName(): string {
    return '百度文心一言';
  }

  validateConfig(): ConfigCheck {
    if (!(this.config.accessKey ?? '').trim()) return { valid: false, error: EMPTY_ACCESS_KEY };
    if (!(this.config.secretKey ?? '').trim()) return { valid: false, error: EMPTY_SECRET_KEY };
    return { valid: true };
  }

  protected secrets(): string[] {
    return this.accessToken ? [...super.secrets(), this.accessToken] : super.secrets();
  }

  async getAccessToken(): Promise<string> {
    if (this.accessToken && Date.now() < this.tokenExpiry) return this.accessToken;
    const query = new URLSearchParams({
      grant_type: 'client_credentials',
      client_id: (this.config.accessKey ?? '').trim(),
      client_secret: (this.config.secretKey ?? '').trim(),
    });
    const response = await this.send(`${this.apiBase()}/oauth/2.0/token?${query}`, { method: 'POST' });
    const answer = await readBody(response);
    const token = field(answer, 'access_token');
    if (!response.ok || typeof token !== 'string' || !token) throw new Error(TOKEN_FAILED);
    const expiresIn = Number(field(answer, 'expires_in'));
    this.accessToken = token;
    this.tokenExpiry = Date.now() + ((Number.isFinite(expiresIn) ? expiresIn : 0) - RENEW_EARLY_SECONDS) * 1000;
    return token;
  }

  async testConnection(): Promise<LlmTestResult> {
    const started = Date.now();
    try {
      await this.getAccessToken();
      return { success: true, latency: Date.now() - started };
    } catch (error) {
      return { success: false, error: this.safe(error instanceof Error && error.message ? error.message : TOKEN_FAILED) };
    }
  }

  private modelOf(request: ChatRequest): string {
    return request.model || this.config.model || DEFAULT_MODEL;
  }

  private async chatUrl(request: ChatRequest): Promise<string> {
    const token = await this.getAccessToken();
    const path = `/rpc/2.0/ai_custom/v1/wenxinworkshop/chat/${encodeURIComponent(this.modelOf(request))}`;
    return `${this.apiBase()}${path}?access_token=${encodeURIComponent(token)}`;
  }

  private body(request: ChatRequest, stream: boolean) {
    return {
      messages: request.messages,
      temperature: request.temperature ?? this.config.temperature ?? 0.7,
      top_p: request.topP ?? this.config.topP ?? 0.8,
      stream,
    };
  }

  /** The service answers failures with status 200 and an error code; those are failures too. */
  private refusal(answer: unknown): Error | null {
    const code = field(answer, 'error_code');
    if (code === undefined && field(answer, 'error_msg') === undefined) return null;
    if (TOKEN_REFUSED.has(Number(code))) this.accessToken = null;
    return this.failure(errorMessage(answer));
  }

  async complete(request: ChatRequest): Promise<ChatCompletion> {
    const answer = await this.postJson(await this.chatUrl(request), this.body(request, false), this.getHeaders(), errorMessage);
    const refused = this.refusal(answer);
    if (refused) throw refused;
    if (!isRecord(answer)) throw this.failure(undefined);
    return this.completion(`baidu-${Date.now()}`, this.modelOf(request), 'assistant', String(answer.result ?? ''), 'stop');
  }

  async completeStream(request: ChatRequest, onChunk: ChunkHandler): Promise<void> {
    const model = this.modelOf(request);
    const id = `baidu-${Date.now()}`;
    const response = await this.openStream(await this.chatUrl(request), this.body(request, true), this.getHeaders(), errorMessage);
    await readLines(response, (line) => {
      if (!line.trim()) return;
      // The service streams "data: {...}" lines; bare JSON lines are taken as well.
      const event = parseJson(dataPayload(line) ?? line);
      if (!isRecord(event)) return;
      const refused = this.refusal(event);
      if (refused) throw refused;
      if (typeof event.result === 'string') onChunk(this.chunk(id, model, event.result));
    });
  }
}
