import { PUBLIC_API_BASES } from './llmModels';
import type { LlmProviderConfig, LlmProviderId } from './types';

export interface LlmProviderCard {
  id: LlmProviderId;
  name: string;
  icon: string;
  color: string;
  description: string;
}

/** The provider cards of the settings page, in their order. */
export const LLM_PROVIDER_CARDS: readonly LlmProviderCard[] = [
  { id: 'openai', name: 'OpenAI', icon: '🤖', color: '#10A37F', description: '支持 GPT-4、GPT-4o 等最新模型' },
  { id: 'anthropic', name: 'Anthropic Claude', icon: '🧠', color: '#CC785C', description: 'Claude 3.5 Sonnet、Claude 3 Opus 等' },
  { id: 'google', name: 'Google Gemini', icon: '💎', color: '#4285F4', description: 'Gemini 1.5、2.0 系列模型' },
  { id: 'baidu', name: '百度文心一言', icon: '📝', color: '#2563EB', description: '文心一言 4.0、3.5 等模型' },
  { id: 'aliyun', name: '阿里通义千问', icon: '🔮', color: '#FF6A00', description: 'Qwen Max、Plus、Turbo 等模型' },
];

/** A fresh copy of a provider's default settings. */
export function defaultLlmConfig(id: LlmProviderId): LlmProviderConfig {
  const baseUrl = PUBLIC_API_BASES[id];
  switch (id) {
    case 'openai':
      return { apiKey: '', baseUrl, model: 'gpt-4', temperature: 0.7, maxTokens: 2048, topP: 1 };
    case 'anthropic':
      return { apiKey: '', baseUrl, model: 'claude-3-5-sonnet-latest', temperature: 0.7, maxTokens: 4096, topP: 0.9 };
    case 'google':
      return { apiKey: '', baseUrl, model: 'gemini-1.5-flash-latest', temperature: 0.7, maxTokens: 8192, topP: 0.95 };
    case 'baidu':
      return { accessKey: '', secretKey: '', baseUrl, model: 'ernie-3.5-8k-preview', temperature: 0.7, maxTokens: 2048, topP: 0.8 };
    case 'aliyun':
      return { apiKey: '', baseUrl, model: 'qwen-plus', temperature: 0.7, maxTokens: 2048, topP: 0.8 };
  }
}
