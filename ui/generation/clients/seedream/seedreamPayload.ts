// The Seedream node's settings as ARK's image generations take them (arkImageRequest.ts):
// lowercase fields, the size moved into the model's pixel range, the references as `image`
// (one URL or a list), "序列生成" as sequential_image_generation "auto".
import { arkImageBody, fitSize } from '../ark/arkImageRequest';
import type { SeedreamParams } from './seedreamTypes';

export function buildSeedreamPayload(modelId: string, params: SeedreamParams): Record<string, unknown> {
  return arkImageBody(modelId, {
    prompt: params.prompt || '',
    size: fitSize(modelId, params.size),
    references: Array.isArray(params.image) ? params.image.map((item) => item?.url).filter((url): url is string => !!url) : [],
    seed: params.seed,
    watermark: params.watermark,
    sequential: params.generationMode === 'sequential',
  });
}

const shortUrl = (url: string) => (url.startsWith('data:') ? `${url.slice(0, url.indexOf(',') + 1)}…(${url.length} chars)` : url);

/** A copy fit for the log: reference pictures as data URLs would flood it. */
export function loggablePayload<T extends Record<string, unknown>>(value: T): T {
  const copy: Record<string, unknown> = { ...value };
  if (typeof copy.image === 'string') copy.image = shortUrl(copy.image);
  else if (Array.isArray(copy.image)) {
    copy.image = copy.image.map((item: unknown) =>
      typeof item === 'string' ? shortUrl(item) : { url: shortUrl(String((item as { url?: unknown })?.url)) },
    );
  }
  return copy as T;
}
