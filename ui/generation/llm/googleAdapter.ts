import { LlmAdapter } from './llmAdapter';
import { field, isRecord, text } from './llmHttp';
import { dataPayload, parseJson, readLines } from './lineReader';
import type { ChatCompletion, ChatRequest, ChunkHandler, ConfigCheck, LlmProviderConfig, LlmTestResult } from './types';

const DEFAULT_MODEL = 'gemini-1.5-flash-latest';
const errorMessage = (body: unknown) => text(field(body, 'error', 'message'));

const SAFETY_SETTINGS = [
  'HARM_CATEGORY_HARASSMENT',
  'HARM_CATEGORY_HATE_SPEECH',
  'HARM_CATEGORY_SEXUALLY_EXPLICIT',
  'HARM_CATEGORY_DANGEROUS_CONTENT',
].map((category) => ({ category, threshold: 'BLOCK_NONE' }));

/** The first system message becomes the system instruction; the others are not sent. */
export function geminiContents(messages: ChatRequest['messages']) {
  const system = messages.find((m) => m.role === 'system');
  const contents = messages
    .filter((m) => m.role !== 'system')
    .map((m) => ({ role: m.role === 'user' ? 'user' : 'model', parts: [{ text: m.content }] }));
  return { contents, systemInstruction: system ? { parts: [{ text: system.content }] } : undefined };
}

const firstPartText = (answer: unknown) => field(answer, 'candidates', 0, 'content', 'parts', 0, 'text');

/** Gemini; the key travels in the "x-goog-api-key" header, never in a URL. */
export class GoogleLlmAdapter extends LlmAdapter {
  constructor(config: LlmProviderConfig) {
    super(config, 'google');
  }

  getProviderName(): string {
    return 'Google Gemini';
  }

  validateConfig(): ConfigCheck {
    return this.checkKey();
  }

  protected getHeaders(): Record<string, string> {
    return { ...super.getHeaders(), 'x-goog-api-key': this.apiKey() };
  }

  testConnection(): Promise<LlmTestResult> {
    return this.probe(() => fetch(`${this.apiBase()}/v1beta/models`, { headers: { 'x-goog-api-key': this.apiKey() } }), errorMessage);
  }

  private modelOf(request: ChatRequest): string {
    return request.model || this.config.model || DEFAULT_MODEL;
  }

  private url(request: ChatRequest, method: 'generateContent' | 'streamGenerateContent'): string {
    const suffix = method === 'streamGenerateContent' ? '?alt=sse' : '';
    return `${this.apiBase()}/v1beta/models/${encodeURIComponent(this.modelOf(request))}:${method}${suffix}`;
  }

  private body(request: ChatRequest, stream: boolean) {
    const { contents, systemInstruction } = geminiContents(request.messages);
    const generationConfig = {
      temperature: request.temperature ?? this.config.temperature ?? 0.7,
      topP: request.topP ?? this.config.topP ?? 0.95,
      ...(request.maxTokens !== undefined ? { maxOutputTokens: request.maxTokens } : {}),
    };
    return { contents, systemInstruction, generationConfig, ...(stream ? {} : { safetySettings: SAFETY_SETTINGS }) };
  }

  async complete(request: ChatRequest): Promise<ChatCompletion> {
    const answer = await this.postJson(this.url(request, 'generateContent'), this.body(request, false), this.getHeaders(), errorMessage);
    if (!isRecord(answer)) throw this.failure(undefined);
    const content = firstPartText(answer);
    const finish = field(answer, 'candidates', 0, 'finishReason');
    return this.completion(
      `gemini-${Date.now()}`,
      this.modelOf(request),
      'assistant',
      typeof content === 'string' ? content : '',
      typeof finish === 'string' && finish ? finish : 'stop',
    );
  }

  async completeStream(request: ChatRequest, onChunk: ChunkHandler): Promise<void> {
    const model = this.modelOf(request);
    const id = `gemini-${Date.now()}`;
    const response = await this.openStream(this.url(request, 'streamGenerateContent'), this.body(request, true), this.getHeaders(), errorMessage);
    await readLines(response, (line) => {
      const payload = dataPayload(line);
      const event = payload === null ? undefined : parseJson(payload);
      const content = firstPartText(event);
      if (typeof content === 'string') onChunk(this.chunk(id, model, content));
    });
  }
}
