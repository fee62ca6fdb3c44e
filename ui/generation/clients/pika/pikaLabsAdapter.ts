import { RetiredServiceClient } from '../retiredService';

export const PIKA_API_BASE = 'https://pika.art';
/**
 * Pika publishes no API of its own: its API page sends developers to fal.ai,
 * which serves the Pika models under fal's own keys and queue protocol
 * (https://fal.ai/models/fal-ai/pika/v2.2/text-to-video/api and
 * https://agentsapis.com/api/pika-api/, read 2026-12-18). A Pika Labs key has nothing to call.
 */
export const PIKA_NO_PUBLIC_API = 'Pika 没有自己的公开 API（开发者接口只经第三方平台 fal.ai 提供），无法用 Pika Labs 密钥生成';

/** Pika videos: the service offers no API, so every run ends with the reason and sends nothing. */
export class PikaLabsAdapter extends RetiredServiceClient {
  protected readonly retiredText = PIKA_NO_PUBLIC_API;

  constructor(apiKey: string, baseUrl?: string) {
    super(apiKey, baseUrl || PIKA_API_BASE, 'pika');
  }
}
