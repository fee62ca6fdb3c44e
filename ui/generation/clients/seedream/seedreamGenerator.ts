// The Seedream client as the generator registry serves it: images only, answered at once.
import { Logger } from '../../../base/logger';
import { DEFAULT_SEEDREAM_MODEL_ID, RETIRED_ARK_MODELS, seedreamModel } from '../../catalogs/volcengineModels';
import { sizeForRatio } from '../ark/arkImageRequest';
import type { GenerationParams, GenerationResult, GeneratorClient } from '../generationTypes';
import { errorMessage } from '../generationTypes';
import { SeedreamAdapter } from './seedreamAdapter';
import type { SeedreamParams } from './seedreamTypes';

export const REGISTRY_SEEDREAM_MODEL = DEFAULT_SEEDREAM_MODEL_ID;
export const SEEDREAM_NO_VIDEOS = 'Seedream 仅支持图片生成';

/** An image node's request in the Seedream client's terms. */
export function seedreamParamsOf(params: GenerationParams): SeedreamParams {
  const mode = params.generationMode || 'text_to_image';
  const references =
    mode === 'reference' ? (params.referenceImages?.length ? params.referenceImages : [params.referenceImage])
      : mode === 'image_to_image' ? [params.referenceImage || params.referenceImages?.[0]] : [];
  return {
    prompt: params.prompt,
    size: sizeForRatio(params.aspectRatio),
    image: references.filter((url): url is string => !!url).map((url) => ({ url })),
    seed: params.seed,
  };
}

export function seedreamGenerator(apiKey: string): GeneratorClient {
  const clientFor = (params: GenerationParams) => {
    const asked = params.modelId;
    const known = typeof asked === 'string' && (seedreamModel(asked) || asked.startsWith('ep-') || Object.hasOwn(RETIRED_ARK_MODELS, asked));
    return new SeedreamAdapter({ apiKey, modelId: known ? asked : REGISTRY_SEEDREAM_MODEL });
  };
  return {
    getProviderName: () => 'seedream',
    followsTasks: false,
    generateImage: async (params: GenerationParams): Promise<GenerationResult> => {
      try {
        const submission = await clientFor(params).generateImage(seedreamParamsOf(params));
        return { taskId: submission.taskId, status: 'completed', resultUrl: submission.imageUrl, progress: 100 };
      } catch (error) {
        return { taskId: '', status: 'failed', error: errorMessage(error) };
      }
    },
    generateVideo: async () => {
      Logger.warn(`[SeedreamAdapter] ${SEEDREAM_NO_VIDEOS}`);
      return { taskId: '', status: 'failed', error: SEEDREAM_NO_VIDEOS };
    },
  };
}
