/**
 * Provider ids come in several vocabularies (key catalog, settings catalog,
 * model registry, generator registry). These fixed tables translate between them.
 */

/** Model-registry id to settings-catalog id; used for model availability. */
export const providerNameAliases: Readonly<Record<string, string>> = Object.freeze({
  lumaAI: 'luma',
  pikaLabs: 'pika',
  haiperAI: 'haiper',
  minimaxVideo: 'minimax',
  openaiSora: 'sora',
  adobeFirefly: 'adobe',
  'doubao-video': 'doubao',
  bytedance: 'doubao',
});

/** Catalog and registry ids to the generator registry's ids (picks the service client). */
export const providerIdAliases: Readonly<Record<string, string>> = Object.freeze({
  stableDiffusion: 'stable_diffusion',
  stabilityAI: 'stability_ai',
  leonardoAI: 'leonardo_ai',
  recraftAI: 'recraft_ai',
  pikaLabs: 'pika_labs',
  lumaAI: 'luma_ai',
  haiperAI: 'haiper_ai',
  minimaxVideo: 'minimax',
  adobeFirefly: 'adobe_firefly',
  openaiSora: 'openai_sora',
  bytedance: 'doubao',
  'doubao-video': 'doubao',
  huawei: 'huawei',
  huaweiVideo: 'huawei_video',
  'huawei-video': 'huawei_video',
});

/** Key-store ids to the ids the generation entry points look keys up by. */
export const configKeyAliases: Readonly<Record<string, string>> = Object.freeze({
  stableDiffusion: 'stable_diffusion',
  stabilityAI: 'stability_ai',
  leonardoAI: 'leonardo_ai',
  recraftAI: 'recraft_ai',
  pikaLabs: 'pika_labs',
  lumaAI: 'luma_ai',
  haiperAI: 'haiper_ai',
  minimaxVideo: 'minimax',
  adobeFirefly: 'adobe_firefly',
  openaiSora: 'openai_sora',
  bytedance: 'doubao',
  huawei: 'huawei',
  huaweiVideo: 'huawei',
  'huawei-video': 'huawei_video',
  huawei_video: 'huawei_video',
});

function lookup(table: Readonly<Record<string, string>>, id: string): string {
  return Object.hasOwn(table, id) ? table[id] : id;
}

/** Table A: a model-registry provider id as the settings catalog names it. */
export function normalizeProviderName(id: string): string {
  return lookup(providerNameAliases, id);
}

/** Table B: the generator-registry id for a catalog or registry provider id. */
export function normalizeProviderId(id: string): string {
  return lookup(providerIdAliases, id);
}

/**
 * Table C: renames the keys of a provider-id map for the generation entry points.
 * When two ids land on the same name the later one wins. "doubao" and
 * "doubao-video" share one key, so whichever is missing gets a copy of the other.
 * The input map is left unchanged.
 */
export function normalizeConfigKeys<T>(configs: Readonly<Record<string, T>>): Record<string, T> {
  const result: Record<string, T> = {};
  for (const [id, record] of Object.entries(configs)) {
    Object.defineProperty(result, lookup(configKeyAliases, id), {
      value: record,
      enumerable: true,
      writable: true,
      configurable: true,
    });
  }
  if (Object.hasOwn(result, 'doubao') && !Object.hasOwn(result, 'doubao-video')) {
    result['doubao-video'] = copyRecord(result.doubao);
  } else if (Object.hasOwn(result, 'doubao-video') && !Object.hasOwn(result, 'doubao')) {
    result.doubao = copyRecord(result['doubao-video']);
  }
  return result;
}

function copyRecord<T>(record: T): T {
  return record && typeof record === 'object' ? ({ ...record } as T) : record;
}
