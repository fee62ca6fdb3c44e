// The Seedream client as the generator registry serves it: images only.
import { Logger } from '../../../base/logger';
import type { GenerationParams, GenerationResult, GeneratorClient } from '../generationTypes';
import { SeedreamAdapter } from './seedreamAdapter';
import type { SeedreamParams } from './seedreamTypes';

export const REGISTRY_SEEDREAM_MODEL = 'doubao-seedream-5-0-260128';
export const SEEDREAM_NO_VIDEOS = 'Seedream 仅支持图片生成';

export function seedreamGenerator(apiKey: string): GeneratorClient {
  const client = new SeedreamAdapter({ apiKey, modelId: REGISTRY_SEEDREAM_MODEL });
  return {
    getProviderName: () => 'seedream',
    // The registry reads the submission's `imageUrl` and the wait's `result.images` itself.
    generateImage: (params: GenerationParams) => client.generateImage(params as SeedreamParams) as unknown as Promise<GenerationResult>,
    generateVideo: async () => {
      Logger.warn(`[SeedreamAdapter] ${SEEDREAM_NO_VIDEOS}`);
      return { taskId: '', status: 'failed', error: SEEDREAM_NO_VIDEOS };
    },
    pollTaskStatus: (taskId, onProgress, maxAttempts, intervalMs) => client.pollTaskStatus(taskId, onProgress, maxAttempts, intervalMs),
  };
}
