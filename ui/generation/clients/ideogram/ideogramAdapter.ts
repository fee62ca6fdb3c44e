import { Logger } from '../../../base/logger';
import type { GenerationParams, GenerationResult } from '../generationTypes';
import { errorMessage } from '../generationTypes';
import type { FormValue } from '../multipartBody';
import { referencePicture } from '../referencePicture';
import { refusalMessage } from '../serviceAnswer';
import { ServiceClient, referenceImageOf, usesReferenceImage } from '../serviceClient';
import { textOf } from '../serviceStatus';

export const IDEOGRAM_API_BASE = 'https://api.ideogram.ai';
export const IDEOGRAM_NO_VIDEOS = 'Ideogram不支持视频生成';
export const NO_IMAGE_GENERATED = 'No image generated';
export const IMAGE_GENERATION_FAILED = 'Image generation failed';
const LOG = '[Ideogram]';
const DEFAULT_IMAGE_WEIGHT = 50;

// The aspect ratios Ideogram 3.0 takes, written with an x.
const ratios = new Set(['1x3', '3x1', '1x2', '2x1', '9x16', '16x9', '10x16', '16x10', '2x3', '3x2', '3x4', '4x3', '4x5', '5x4', '1x1']);

/** A node's "16:9" as Ideogram's "16x9"; a ratio it does not make is left to the service (square). */
export function toIdeogramRatio(ratio?: string): string | undefined {
  const written = ratio?.replace(':', 'x');
  return written && ratios.has(written) ? written : undefined;
}

/**
 * Ideogram 3.0 images after the public reference https://developer.ideogram.ai/api-reference/api-reference/generate-v3
 * and .../remix-v3 (read 2026-12-18). The key goes in the `Api-Key` header. POST /v1/ideogram-v3/generate
 * as multipart/form-data {prompt (required), aspect_ratio 16x9-style, rendering_speed, magic_prompt AUTO | ON | OFF,
 * negative_prompt, seed}; a picture to change goes to POST /v1/ideogram-v3/remix with its `image` file and
 * image_weight. Both answer at once {created, data: [{url, is_image_safe, seed, ...}]}; an unsafe image has no url.
 * The service makes no videos.
 */
export class IdeogramAdapter extends ServiceClient {
  constructor(apiKey: string, baseUrl?: string) {
    super(apiKey, baseUrl || IDEOGRAM_API_BASE, 'ideogram');
  }

  protected override async credentialHeaders(): Promise<Record<string, string>> {
    return this.apiKey ? { 'Api-Key': this.apiKey } : {};
  }

  protected override refusalText(status: number, text: string): string {
    return `API Error: ${status} - ${refusalMessage(text)}`;
  }

  async generateImage(params: GenerationParams): Promise<GenerationResult> {
    try {
      Logger.info(`${LOG} 图片生成`, { prompt: params.prompt, mode: params.generationMode || 'text_to_image' });
      const image = usesReferenceImage(params) ? referenceImageOf(params) : undefined;
      const fields = ideogramForm(params);
      const answer: any = image
        ? await this.postForm('/v1/ideogram-v3/remix', { ...fields, image: await referencePicture(image), image_weight: DEFAULT_IMAGE_WEIGHT })
        : await this.postForm('/v1/ideogram-v3/generate', fields);
      const first = Array.isArray(answer?.data) ? answer.data[0] : undefined;
      const url = textOf(first?.url);
      if (!url) return this.createFailedResult(NO_IMAGE_GENERATED);
      return { taskId: `ideogram-${Date.now()}`, status: 'completed', resultUrl: url };
    } catch (error) {
      Logger.error(`${LOG} 图片生成失败: ${errorMessage(error)}`);
      return this.failedWith(error, IMAGE_GENERATION_FAILED);
    }
  }

  async generateVideo(_params: GenerationParams): Promise<GenerationResult> {
    Logger.warn(`${LOG} ${IDEOGRAM_NO_VIDEOS}`);
    return this.createFailedResult(IDEOGRAM_NO_VIDEOS);
  }
}

/** The form fields both endpoints take. */
export function ideogramForm(params: GenerationParams): Record<string, FormValue> {
  return {
    prompt: params.prompt ?? '',
    aspect_ratio: toIdeogramRatio(params.aspectRatio),
    rendering_speed: 'DEFAULT',
    magic_prompt: 'AUTO',
    negative_prompt: params.negativePrompt || undefined,
    seed: typeof params.seed === 'number' && params.seed >= 0 ? params.seed : undefined,
  };
}
