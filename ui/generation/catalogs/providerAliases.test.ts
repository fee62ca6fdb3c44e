import { describe, expect, it } from 'vitest';
import { normalizeConfigKeys, normalizeProviderId, normalizeProviderName } from './providerAliases';

describe('provider id alias tables', () => {
  // id, table A (registry -> settings), table B (generator), table C (config keys)
  const rows: Array<[string, string, string, string]> = [
    ['doubao', 'doubao', 'doubao', 'doubao'],
    ['kling', 'kling', 'kling', 'kling'],
    ['stableDiffusion', 'stableDiffusion', 'stable_diffusion', 'stable_diffusion'],
    ['stabilityAI', 'stabilityAI', 'stability_ai', 'stability_ai'],
    ['leonardoAI', 'leonardoAI', 'leonardo_ai', 'leonardo_ai'],
    ['recraftAI', 'recraftAI', 'recraft_ai', 'recraft_ai'],
    ['openaiSora', 'sora', 'openai_sora', 'openai_sora'],
    ['lumaAI', 'luma', 'luma_ai', 'luma_ai'],
    ['haiperAI', 'haiper', 'haiper_ai', 'haiper_ai'],
    ['pikaLabs', 'pika', 'pika_labs', 'pika_labs'],
    ['minimaxVideo', 'minimax', 'minimax', 'minimax'],
    ['adobeFirefly', 'adobe', 'adobe_firefly', 'adobe_firefly'],
    ['doubao-video', 'doubao', 'doubao', 'doubao-video'],
    ['bytedance', 'doubao', 'doubao', 'doubao'],
    ['huawei', 'huawei', 'huawei', 'huawei'],
    ['huaweiVideo', 'huaweiVideo', 'huawei_video', 'huawei'],
    ['huawei-video', 'huawei-video', 'huawei_video', 'huawei_video'],
    ['huawei_video', 'huawei_video', 'huawei_video', 'huawei_video'],
    ['flux', 'flux', 'flux', 'flux'],
    ['luma', 'luma', 'luma', 'luma'],
    ['toString', 'toString', 'toString', 'toString'],
  ];

  it.each(rows)('%s maps to %s / %s / %s', (id, a, b, c) => {
    expect(normalizeProviderName(id)).toBe(a);
    expect(normalizeProviderId(id)).toBe(b);
    expect(Object.keys(normalizeConfigKeys({ [id]: 1 }))).toContain(c);
  });
});

describe('normalizeConfigKeys', () => {
  it('mirrors doubao into doubao-video as a separate copy', () => {
    const x = { apiKey: 'k' };
    const result = normalizeConfigKeys({ doubao: x });
    expect(result).toEqual({ doubao: x, 'doubao-video': { apiKey: 'k' } });
    expect(result['doubao-video']).not.toBe(x);
    expect(result.doubao).toBe(x);
  });

  it('mirrors doubao-video into doubao', () => {
    const y = { apiKey: 'y' };
    const result = normalizeConfigKeys({ 'doubao-video': y });
    expect(result).toEqual({ 'doubao-video': y, doubao: { apiKey: 'y' } });
    expect(result.doubao).not.toBe(y);
  });

  it('keeps both when both are present', () => {
    const x = { apiKey: 'x' };
    const y = { apiKey: 'y' };
    const result = normalizeConfigKeys({ doubao: x, 'doubao-video': y });
    expect(result.doubao).toBe(x);
    expect(result['doubao-video']).toBe(y);
  });

  it('lets the later of two ids that land on the same name win', () => {
    expect(normalizeConfigKeys({ lumaAI: { n: 1 }, luma_ai: { n: 2 } })).toEqual({ luma_ai: { n: 2 } });
    expect(normalizeConfigKeys({ luma_ai: { n: 2 }, lumaAI: { n: 1 } })).toEqual({ luma_ai: { n: 1 } });
  });

  it('files huaweiVideo under huawei and leaves the input unchanged', () => {
    const input = { huaweiVideo: { apiKey: 'h' }, kling: { accessKey: 'a' } };
    const snapshot = structuredClone(input);
    expect(normalizeConfigKeys(input)).toEqual({ huawei: { apiKey: 'h' }, kling: { accessKey: 'a' } });
    expect(input).toEqual(snapshot);
  });

  it('keeps a "__proto__" id as plain data', () => {
    const input = JSON.parse('{"__proto__": {"polluted": true}, "kling": {}}') as Record<string, unknown>;
    const result = normalizeConfigKeys(input);
    expect(Object.keys(result)).toEqual(['__proto__', 'kling']);
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
  });
});
