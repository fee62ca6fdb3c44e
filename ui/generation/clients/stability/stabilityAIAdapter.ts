import type { GenerationParams, GenerationResult } from '../generationTypes';
import type { FormValue } from '../multipartBody';
import { referencePicture } from '../referencePicture';
import { refusalMessage } from '../serviceAnswer';
import { ServiceClient, referenceImageOf, usesReferenceImage } from '../serviceClient';
import { textOf } from '../serviceStatus';
import { toStabilityAspectRatio } from './stabilityAspectRatio';

export const STABILITY_API_BASE = 'https://api.stability.ai';
export const NO_IMAGE_GENERATED = 'No image generated';
export const IMAGE_GENERATION_FAILED = 'Image generation failed';
export const CONTENT_FILTERED = 'Stability AI 的内容审核拦下了这张图片 (CONTENT_FILTERED)';
export const STABILITY_VIDEO_RETIRED = 'Stability AI 已停止图生视频接口 (Stable Video Diffusion)，无法生成视频';

/** The Stable Diffusion 3.5 models the sd3 endpoint takes by name. */
export const SD3_MODELS = ['sd3.5-large', 'sd3.5-large-turbo', 'sd3.5-medium', 'sd3.5-flash'] as const;
export const STABILITY_DEFAULT_MODEL = 'stable-image-core';
const DEFAULT_STRENGTH = 0.6;

type Endpoint = 'core' | 'ultra' | 'sd3';

function endpointOf(modelId?: string): Endpoint {
  if (modelId === 'stable-image-ultra') return 'ultra';
  if ((SD3_MODELS as readonly string[]).includes(modelId ?? '')) return 'sd3';
  return 'core';
}

/**
 * Stability AI's Stable Image API after the public reference https://platform.stability.ai/docs/api-reference
 * (v2beta, read 2026-12-18). Bearer key; every request is multipart/form-data and asks for JSON
 * (Accept: application/json), answered at once {image (base64), finish_reason SUCCESS | CONTENT_FILTERED, seed}.
 * POST /v2beta/stable-image/generate/core {prompt (required), negative_prompt, aspect_ratio, seed, output_format};
 * .../ultra the same, with an optional image and its strength; .../sd3 {model sd3.5-*, mode text-to-image |
 * image-to-image (image and strength required)}. Refusals are {id, name, errors[]}.
 * The image-to-video API (Stable Video Diffusion) is no longer served: a video answers that and sends nothing.
 */
export class StabilityAIAdapter extends ServiceClient {
  constructor(apiKey: string, baseUrl?: string) {
    super(apiKey, baseUrl || STABILITY_API_BASE, 'stabilityAI');
  }

  protected override refusalText(status: number, text: string): string {
    return `API Error: ${status} - ${refusalMessage(text)}`;
  }

  async generateImage(params: GenerationParams): Promise<GenerationResult> {
    try {
      const endpoint = endpointOf(params.modelId);
      const fields = await stabilityForm(endpoint, params);
      const answer: any = await this.postForm(`/v2beta/stable-image/generate/${endpoint}`, fields, { Accept: 'application/json' });
      if (answer?.finish_reason === 'CONTENT_FILTERED') return this.createFailedResult(CONTENT_FILTERED);
      const base64 = textOf(answer?.image);
      if (!base64) return this.createFailedResult(NO_IMAGE_GENERATED);
      return { taskId: `stability-${Date.now()}`, status: 'completed', resultUrl: `data:image/png;base64,${base64}` };
    } catch (error) {
      return this.failedWith(error, IMAGE_GENERATION_FAILED);
    }
  }

  async generateVideo(_params: GenerationParams): Promise<GenerationResult> {
    return this.createFailedResult(STABILITY_VIDEO_RETIRED);
  }
}

/** The form fields of one generation at the model's endpoint. */
export async function stabilityForm(endpoint: Endpoint, params: GenerationParams): Promise<Record<string, FormValue>> {
  const image = endpoint !== 'core' && usesReferenceImage(params) ? referenceImageOf(params) : undefined;
  const strength = typeof params.strength === 'number' && params.strength >= 0 && params.strength <= 1 ? params.strength : DEFAULT_STRENGTH;
  const fields: Record<string, FormValue> = {
    prompt: params.prompt ?? '',
    negative_prompt: params.negativePrompt || undefined,
    seed: typeof params.seed === 'number' && params.seed >= 0 ? params.seed : undefined,
    output_format: 'png',
  };
  if (endpoint === 'sd3') {
    fields.model = params.modelId;
    fields.mode = image ? 'image-to-image' : 'text-to-image';
  }
  if (image) {
    fields.image = await referencePicture(image);
    fields.strength = strength;
  } else {
    fields.aspect_ratio = toStabilityAspectRatio(params.aspectRatio);
  }
  return fields;
}
