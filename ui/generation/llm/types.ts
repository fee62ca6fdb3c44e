/** The five language-model services, by the ids the configuration uses. */
export type LlmProviderId = 'openai' | 'anthropic' | 'google' | 'baidu' | 'aliyun';

export const LLM_PROVIDER_IDS: readonly LlmProviderId[] = ['openai', 'anthropic', 'google', 'baidu', 'aliyun'];

export function isLlmProviderId(value: unknown): value is LlmProviderId {
  return typeof value === 'string' && (LLM_PROVIDER_IDS as readonly string[]).includes(value);
}

/** One service's settings; Baidu uses `accessKey` and `secretKey` in place of `apiKey`. */
export interface LlmProviderConfig {
  apiKey?: string;
  accessKey?: string;
  secretKey?: string;
  /** The service's API base; empty means its public base. */
  baseUrl?: string;
  model?: string;
  temperature?: number;
  maxTokens?: number;
  topP?: number;
}

export interface LlmModelInfo {
  id: string;
  name: string;
  provider: LlmProviderId;
  description: string;
  /** Context size in tokens. */
  maxTokens: number;
  supportsStreaming: boolean;
  supportsVision: boolean;
}

export type ChatRole = 'system' | 'user' | 'assistant';

export interface ChatMessage {
  role: ChatRole;
  content: string;
}

export interface ChatRequest {
  model?: string;
  messages: ChatMessage[];
  temperature?: number;
  maxTokens?: number;
  topP?: number;
  stop?: string[];
}

export interface ChatUsage {
  prompt_tokens: number;
  completion_tokens: number;
  total_tokens: number;
}

export interface ChatCompletion {
  id: string;
  object: 'chat.completion';
  /** Seconds since 1970. */
  created: number;
  model: string;
  choices: Array<{ index: number; message: { role: string; content: string }; finish_reason: string | null }>;
  usage?: ChatUsage;
}

export interface ChatCompletionChunk {
  id: string;
  object: 'chat.completion.chunk';
  created: number;
  model: string;
  choices: Array<{ index: number; delta: { role?: string; content?: string }; finish_reason?: string | null }>;
}

export type ChunkHandler = (chunk: ChatCompletionChunk) => void;

export interface LlmTestResult {
  success: boolean;
  /** Milliseconds from sending to the response, when a response came. */
  latency?: number;
  error?: string;
}

export interface ConfigCheck {
  valid: boolean;
  error?: string;
}
