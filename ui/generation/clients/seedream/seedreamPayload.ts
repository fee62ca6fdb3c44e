import type { SeedreamParams, SeedreamPayload } from './seedreamTypes';

const sizePattern = /(\d+)x(\d+)/;

/** `n || fallback`: a zero or missing count takes the default. */
const orDefault = (value: number | undefined, fallback: number) => (value ? value : fallback);

/** The service's request body, keys in the order it documents them. */
export function buildSeedreamPayload(modelId: string, params: SeedreamParams): SeedreamPayload {
  const payload: SeedreamPayload = {
    model: modelId,
    Prompt: params.prompt,
    NegativePrompt: params.negativePrompt || '',
    Num: orDefault(params.numImages, 1),
    Steps: orDefault(params.steps, 25),
    CfgScale: orDefault(params.cfgScale, 7.5),
    // 0 is a real seed; only a missing one means "random".
    Seed: typeof params.seed === 'number' && !Number.isNaN(params.seed) ? params.seed : -1,
  };
  const size = typeof params.size === 'string' ? sizePattern.exec(params.size) : null;
  if (size) {
    payload.Width = Number(size[1]);
    payload.Height = Number(size[2]);
  }
  payload.Watermark = params.watermark;
  if (Array.isArray(params.image) && params.image.length > 0) {
    payload.InputImages = params.image.map((item) => ({ url: item.url }));
    payload.Strength = params.strength ?? 0.6;
  }
  return payload;
}

const shortUrl = (url: string) => (url.startsWith('data:') ? `${url.slice(0, url.indexOf(',') + 1)}…(${url.length} chars)` : url);

/** A copy fit for the log: reference pictures as data URLs would flood it. */
export function loggablePayload<T extends { InputImages?: { url: string }[]; image?: { url: string }[] }>(value: T): T {
  const copy = { ...value };
  if (copy.InputImages) copy.InputImages = copy.InputImages.map((item) => ({ url: shortUrl(item.url) }));
  if (copy.image) copy.image = copy.image.map((item) => ({ url: shortUrl(String(item?.url)) }));
  return copy;
}
