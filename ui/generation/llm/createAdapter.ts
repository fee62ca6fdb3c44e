import { AliyunLlmAdapter } from './aliyunAdapter';
import { AnthropicLlmAdapter } from './anthropicAdapter';
import { BaiduLlmAdapter } from './baiduAdapter';
import { GoogleLlmAdapter } from './googleAdapter';
import type { LlmAdapter } from './llmAdapter';
import { OpenAILlmAdapter } from './openaiAdapter';
import type { LlmProviderConfig } from './types';

const makers: Record<string, (config: LlmProviderConfig) => LlmAdapter> = {
  openai: (config) => new OpenAILlmAdapter(config),
  anthropic: (config) => new AnthropicLlmAdapter(config),
  google: (config) => new GoogleLlmAdapter(config),
  baidu: (config) => new BaiduLlmAdapter(config),
  aliyun: (config) => new AliyunLlmAdapter(config),
};

/** The client for a provider id, or null for an id no client serves. */
export function createLlmAdapter(provider: string, config: LlmProviderConfig): LlmAdapter | null {
  return Object.hasOwn(makers, provider) ? makers[provider]({ ...config }) : null;
}
