import type { GenerationParams, GenerationResult } from '../generationTypes';
import { referencePicture } from '../referencePicture';
import { refusalMessage } from '../serviceAnswer';
import { ServiceClient, referenceImageOf, usesReferenceImage } from '../serviceClient';
import { textOf } from '../serviceStatus';
import { toRecraftSize } from './recraftSizes';

export const RECRAFT_API_BASE = 'https://external.api.recraft.ai/v1';
export const IMAGE_GENERATION_FAILED = 'Image generation failed';
export const NO_IMAGE_GENERATED = 'No image generated';
export const RECRAFT_NO_VIDEOS = 'Recraft.AI does not support video generation';
export const RECRAFT_MODEL = 'recraftv3';
const DEFAULT_STYLE = 'realistic_image';
const DEFAULT_STRENGTH = 0.5;

const uuidPattern = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
// The base styles Recraft V3 takes by name.
const V3_STYLES = new Set(['any', 'realistic_image', 'digital_illustration', 'vector_illustration', 'logo_raster']);

/**
 * A Recraft style name goes as `style`, a style the user made (its UUID) as `style_id`: the service
 * takes one of them. Any other style word of the node (its "none", another service's name) is not Recraft's.
 */
function styleFields(style: unknown): Record<string, string> {
  const chosen = typeof style === 'string' ? style.trim() : '';
  if (uuidPattern.test(chosen)) return { style_id: chosen };
  return { style: V3_STYLES.has(chosen) ? chosen : DEFAULT_STYLE };
}

/**
 * Recraft images after the public reference https://www.recraft.ai/docs/api-reference/usage, with
 * .../appendix (sizes) and .../image-inputs-and-results (read 2026-12-18). Bearer key.
 * POST /images/generations {prompt (required), model "recraftv3", style (a name) or style_id (a
 * style's UUID; never both), size WxH from the model's list, negative_prompt, n} is answered at once:
 * data[].url (and image_id). A picture to change goes as multipart to POST /images/imageToImage
 * {image (file), prompt, strength 0-1, model, style | style_id}. Refusals are {code, message}.
 * The service makes no videos.
 */
export class RecraftAIAdapter extends ServiceClient {
  constructor(apiKey: string, baseUrl?: string) {
    super(apiKey, baseUrl || RECRAFT_API_BASE, 'recraftAI');
  }

  protected override refusalText(status: number, text: string): string {
    return `API Error: ${status} - ${refusalMessage(text)}`;
  }

  async generateImage(params: GenerationParams): Promise<GenerationResult> {
    try {
      const image = referenceImageOf(params);
      const answer: any = usesReferenceImage(params) && image ? await this.changePicture(params, image) : await this.postRequest('/images/generations', recraftBody(params));
      const first = Array.isArray(answer?.data) ? answer.data[0] : undefined;
      const url = textOf(first?.url);
      if (!url) return this.createFailedResult(NO_IMAGE_GENERATED);
      return { taskId: textOf(first?.image_id) ?? `recraft-${Date.now()}`, status: 'completed', resultUrl: url };
    } catch (error) {
      return this.failedWith(error, IMAGE_GENERATION_FAILED);
    }
  }

  private async changePicture(params: GenerationParams, image: string): Promise<unknown> {
    const strength = typeof params.strength === 'number' && params.strength >= 0 && params.strength <= 1 ? params.strength : DEFAULT_STRENGTH;
    return this.postForm('/images/imageToImage', {
      image: await referencePicture(image),
      prompt: params.prompt ?? '',
      strength,
      model: RECRAFT_MODEL,
      negative_prompt: params.negativePrompt || undefined,
      ...styleFields(params.style),
    });
  }

  async generateVideo(_params: GenerationParams): Promise<GenerationResult> {
    return this.createFailedResult(RECRAFT_NO_VIDEOS);
  }
}

/** The JSON body of a text-to-image generation. */
export function recraftBody(params: GenerationParams): Record<string, unknown> {
  const body: Record<string, unknown> = {
    prompt: params.prompt ?? '',
    model: RECRAFT_MODEL,
    ...styleFields(params.style),
    size: toRecraftSize(params.aspectRatio),
    n: 1,
  };
  if (params.negativePrompt) body.negative_prompt = params.negativePrompt;
  return body;
}
