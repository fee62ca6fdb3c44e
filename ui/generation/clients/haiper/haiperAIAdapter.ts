import { RetiredServiceClient } from '../retiredService';

export const HAIPER_API_BASE = 'https://api.haiper.ai/v1';
/**
 * Haiper closed its platform in 2025, its founders left, and its video model was sold to NetMind
 * (https://sifted.eu/articles/haiper-ai-sold-for-parts/), which served it under its own API and keys and
 * has since retired that endpoint too (https://netmind-power.gitbook.io/netmind-power-documentation/api/inference/haiper-inference,
 * read 2026-12-18). Nothing since shows Haiper running the API of its former reference (https://docs.haiper.ai/api-reference).
 */
export const HAIPER_API_CLOSED = 'Haiper 已于 2025 年关闭平台与 API，不再提供公开接口，无法用 Haiper AI 密钥生成';

/** Haiper images and videos: the service is closed, so every run ends with the reason and sends nothing. */
export class HaiperAIAdapter extends RetiredServiceClient {
  protected readonly retiredText = HAIPER_API_CLOSED;

  constructor(apiKey: string, baseUrl?: string) {
    super(apiKey, baseUrl || HAIPER_API_BASE, 'haiper-ai');
  }
}
