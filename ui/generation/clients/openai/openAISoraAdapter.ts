import type { GenerationParams, GenerationResult } from '../generationTypes';
import { ServiceClient } from '../serviceClient';
import { type CheckedStatus, textOf } from '../serviceStatus';
import { toGptImageSize } from './gptImageSizes';

export const OPENAI_API_BASE = 'https://api.openai.com/v1';
export const NO_IMAGE_GENERATED = 'No image generated';
export const IMAGE_GENERATION_FAILED = 'Image generation failed';
/**
 * OpenAI shut the Videos API and its sora-2 models down on 2026-09-24, naming no replacement
 * (https://developers.openai.com/api/docs/guides/video-generation and
 * https://developers.openai.com/api/docs/deprecations, read 2026-12-18).
 */
export const SORA_RETIRED = 'OpenAI 已于 2026-09-24 关闭 Sora 视频 API（Videos API 与 sora-2 模型），无法生成视频';

/** The image model sent; the DALL-E models are shut down. */
export const OPENAI_IMAGE_MODEL = 'gpt-image-1';

/**
 * OpenAI images after the public reference https://platform.openai.com/docs/api-reference/images/create
 * (read 2026-12-18): POST /images/generations {model gpt-image-*, prompt, n, size 1024x1024 | 1536x1024 |
 * 1024x1536 | auto, quality low | medium | high | auto}; the answer is always data[].b64_json (PNG), and
 * `response_format` is refused. Its video road answers that Sora's API is shut down, and sends nothing.
 */
export class OpenAISoraAdapter extends ServiceClient {
  constructor(apiKey: string, baseUrl?: string) {
    super(apiKey, baseUrl || OPENAI_API_BASE, 'sora');
  }

  async generateImage(params: GenerationParams): Promise<GenerationResult> {
    try {
      const body: Record<string, unknown> = {
        model: OPENAI_IMAGE_MODEL,
        prompt: params.prompt,
        n: 1,
        size: toGptImageSize(params.aspectRatio),
      };
      if (params.quality === 'hd' || params.quality === 'high') body.quality = 'high';
      const answer: any = await this.request('/images/generations', { method: 'POST', body: JSON.stringify(body) });
      const base64 = Array.isArray(answer?.data) && answer.data.length > 0 ? textOf(answer.data[0]?.b64_json) : undefined;
      if (!base64) return this.createFailedResult(NO_IMAGE_GENERATED);
      const url = `data:image/png;base64,${base64}`;
      return { taskId: `gpt-image-${Date.now()}`, status: 'completed', resultUrl: url };
    } catch (error) {
      return this.failedWith(error, IMAGE_GENERATION_FAILED);
    }
  }

  async generateVideo(_params: GenerationParams): Promise<GenerationResult> {
    return this.createFailedResult(SORA_RETIRED);
  }

  async checkStatus(_taskId: string): Promise<CheckedStatus> {
    return { status: 'failed', progress: 0, error: SORA_RETIRED };
  }
}
