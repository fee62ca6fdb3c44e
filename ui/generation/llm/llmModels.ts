import type { LlmModelInfo, LlmProviderId } from './types';

type Row = [id: string, name: string, description: string, maxTokens: number, vision: boolean];

const rows: Record<LlmProviderId, Row[]> = {
  openai: [
    ['gpt-4-turbo', 'GPT-4 Turbo', '最强大的GPT-4模型，支持128K上下文', 128000, true],
    ['gpt-4', 'GPT-4', '强大的GPT-4模型，支持视觉', 8192, true],
    ['gpt-4o', 'GPT-4o', 'GPT-4优化版本，速度更快', 128000, true],
    ['gpt-4o-mini', 'GPT-4o Mini', '轻量级GPT-4o，性价比高', 128000, true],
    ['gpt-3.5-turbo', 'GPT-3.5 Turbo', '快速且经济实惠的模型', 16385, false],
  ],
  anthropic: [
    ['claude-3-5-sonnet-latest', 'Claude 3.5 Sonnet', '最智能的Claude模型，速度与智能的完美平衡', 200000, true],
    ['claude-3-opus-latest', 'Claude 3 Opus', '最强大的Claude模型，适合复杂推理', 200000, true],
    ['claude-3-sonnet-latest', 'Claude 3 Sonnet', '平衡性能和速度', 200000, true],
    ['claude-3-haiku-latest', 'Claude 3 Haiku', '快速且经济实惠的模型', 200000, true],
  ],
  google: [
    ['gemini-2.0-flash-exp', 'Gemini 2.0 Flash', '最新最快的Gemini模型', 1000000, true],
    ['gemini-1.5-pro-latest', 'Gemini 1.5 Pro', '最适合复杂任务的Gemini模型', 1000000, true],
    ['gemini-1.5-flash-latest', 'Gemini 1.5 Flash', '快速且多功能的模型', 1000000, true],
    ['gemini-1.5-flash-8b', 'Gemini 1.5 Flash 8B', '轻量级快速模型', 1000000, true],
    ['gemini-pro', 'Gemini Pro', 'Google AI Pro模型', 32768, true],
  ],
  baidu: [
    ['ernie-4.0-8k-latest', '文心一言 4.0', '百度最新最强大的大语言模型', 8192, false],
    ['ernie-3.5-8k-preview', '文心一言 3.5', '百度高性能大语言模型', 8192, false],
    ['ernie-speed-128k', '文心一言 速度版', '高速响应的大语言模型', 128000, false],
    ['ernie-lite-8k', '文心一言 轻量版', '轻量级高性价比模型', 8192, false],
  ],
  aliyun: [
    ['qwen-max', '通义千问 Max', '阿里云最强大的通义千问模型', 8192, false],
    ['qwen-plus', '通义千问 Plus', '高性能通义千问模型', 131072, false],
    ['qwen-turbo', '通义千问 Turbo', '快速响应的通义千问模型', 131072, false],
    ['qwen-long', '通义千问 Long', '超长上下文通义千问模型', 1048576, false],
    ['qwen-vl-plus', '通义千问 VL Plus', '支持视觉的多模态模型', 8192, true],
    ['qwen-vl-max', '通义千问 VL Max', '最强大的视觉语言模型', 8192, true],
  ],
};

/** A provider's model table; every model streams. */
export function modelsOf(provider: LlmProviderId): LlmModelInfo[] {
  return rows[provider].map(([id, name, description, maxTokens, supportsVision]) => ({
    id,
    name,
    provider,
    description,
    maxTokens,
    supportsStreaming: true,
    supportsVision,
  }));
}

/** The services' public API bases, used when a configuration leaves `baseUrl` empty. */
export const PUBLIC_API_BASES: Record<LlmProviderId, string> = {
  openai: 'https://api.openai.com',
  anthropic: 'https://api.anthropic.com',
  google: 'https://generativelanguage.googleapis.com',
  baidu: 'https://aip.baidubce.com',
  aliyun: 'https://dashscope.aliyuncs.com',
};
