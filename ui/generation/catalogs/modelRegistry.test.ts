import { beforeEach, describe, expect, it, vi } from 'vitest';

async function load() {
  vi.resetModules();
  return (await import('./modelRegistry')).ModelRegistry.getInstance();
}

let infoLines: unknown[][];

beforeEach(() => {
  localStorage.clear();
  infoLines = [];
  vi.spyOn(console, 'info').mockImplementation((...args) => void infoLines.push(args));
});

describe('model registry', () => {
  it('registers the built-in models in order and says so', async () => {
    const registry = await load();
    expect(registry.getAllModels().map((m) => m.id)).toEqual([
      'doubao-seedream-5-0-260128', 'doubao-seedance-1-5-pro-251215', 'doubao-seedream-5-0-pro-260628', 'doubao-seedance-2-0-260128',
      'doubao-seedance-2-0-fast-260128', 'doubao-seedream-4-5-251128', 'kling-v1', 'jimeng_t2i_v40',
      'jimeng_ti2v_v30_pro',
      'stable-diffusion-xl', 'midjourney-v6', 'leonardo-v3', 'ideogram-v3', 'stable-image-core', 'stable-image-ultra', 'sd3.5-large',
      'recraftv3', 'gpt-image-1', 'luma-dream-machine',
      'pika-1-0', 'haiper-v2', 'minimax-video', 'hailuo-video-2.3', 'minimax-image-01', 'adobe-firefly-3',
      'openai-sora-preview', 'wan2.2-t2v-a14b', 'speech-2.8-hd',
    ]);
    expect(infoLines.map((l) => l[1])).toContain('模型注册表初始化完成，共 28 个模型');
  });

  it.each([
    ['image', 16],
    ['video', 12],
    ['audio', 2],
    ['both', 1],
  ] as const)('lists %s models with the "both" models (%i)', async (type, count) => {
    const registry = await load();
    const models = registry.getModelsByType(type);
    expect(models).toHaveLength(count);
    expect(models.every((m) => m.type === type || m.type === 'both')).toBe(true);
  });

  it('carries the speech model with its sixteen voices', async () => {
    const speech = (await load()).getModelById('speech-2.8-hd')!;
    expect(speech.voiceOptions).toHaveLength(16);
    expect(speech.voiceOptions![0]).toEqual({ voice_id: 'female-tianmei', name: '甜妹', gender: 'female', language: '中文', description: '甜美可爱的女声' });
    expect(speech.voiceOptions!.map((v) => v.voice_id).at(-1)).toBe('female-annie');
    expect(new Set(speech.voiceOptions!.map((v) => v.voice_id)).size).toBe(16);
  });

  it('pins the supported modes of the image models', async () => {
    const registry = await load();
    const modes = Object.fromEntries(
      registry.getModelsByType('image').map((m) => [m.id, m.supportedModes ? `${+m.supportedModes.textToImage}${+m.supportedModes.imageToImage}${+m.supportedModes.reference}` : '-']),
    );
    expect(modes).toEqual({
      'doubao-seedream-5-0-260128': '111', 'doubao-seedream-5-0-pro-260628': '111', 'doubao-seedream-4-5-251128': '111', 'kling-v1': '-', 'jimeng_t2i_v40': '111', 'stable-diffusion-xl': '111',
      'midjourney-v6': '110', 'leonardo-v3': '100', 'ideogram-v3': '110', 'stable-image-core': '100', 'stable-image-ultra': '110',
      'sd3.5-large': '110', 'recraftv3': '110', 'gpt-image-1': '100', 'minimax-image-01': '111',
      'adobe-firefly-3': '111',
    });
  });

  it('answers popular, search, tag and provider queries', async () => {
    const registry = await load();
    expect(registry.getPopularModels(3).map((m) => m.id)).toEqual(['openai-sora-preview', 'doubao-seedance-2-0-260128', 'midjourney-v6']);
    expect(registry.getPopularModels().length).toBe(10);
    expect(registry.searchModels('SORA').map((m) => m.id)).toEqual(['openai-sora-preview']);
    expect(registry.searchModels('海螺').map((m) => m.id)).toEqual(['hailuo-video-2.3']);
    expect(registry.getModelsByTags(['开源', 'TTS']).map((m) => m.id)).toEqual(['stable-diffusion-xl', 'speech-2.8-hd']);
    expect(registry.getModelsByProvider('minimax').map((m) => m.id)).toEqual(['minimax-image-01', 'speech-2.8-hd']);
    const providers = registry.getAllProviders();
    expect(providers[0]).toMatchObject({ provider: 'doubao' });
    expect(providers[0].models).toHaveLength(5);
    expect(providers.map((p) => p.provider)).toContain('minimaxVideo');
  });

  it('adds and updates models, logging their names', async () => {
    const registry = await load();
    const base = registry.getModelById('kling-v1')!;
    registry.addModel({ ...base, id: 'extra', name: 'Extra' });
    registry.updateModel('extra', { name: 'Extra 2', isActive: false });
    registry.updateModel('missing', { name: 'x' });
    expect(registry.getModelById('extra')!.name).toBe('Extra 2');
    expect(registry.getAllModels()).toHaveLength(28);
    expect(infoLines.map((l) => l[1])).toEqual(expect.arrayContaining(['添加新模型: Extra', '更新模型: Extra 2']));
  });
});

describe('model preferences', () => {
  it('keeps recent use without duplicates, at most twenty, and counts uses', async () => {
    const registry = await load();
    const ids = registry.getAllModels().map((m) => m.id);
    ids.forEach((id) => registry.markModelAsUsed(id));
    registry.markModelAsUsed(ids[5]);
    let recent = registry.getUserPreferences().recentUsed;
    expect(recent).toHaveLength(20);
    expect(recent[0]).toBe(ids[5]);
    expect(new Set(recent).size).toBe(20);
    registry.markModelAsUsed('a-21st-model');
    recent = registry.getUserPreferences().recentUsed;
    expect(recent).toHaveLength(20);
    expect(recent[0]).toBe('a-21st-model');
    expect(recent).not.toContain(ids[0]);
    expect(registry.getUserPreferences().usageCount[ids[5]]).toBe(2);
    expect(registry.getRecentUsedModels().map((m) => m.id)).toEqual(recent.slice(1));
  });

  it('persists favourites per user and reads them back at the next start', async () => {
    let registry = await load();
    registry.addToFavorites('kling-v1');
    registry.addToFavorites('kling-v1');
    registry.addToFavorites('midjourney-v6');
    registry.addToFavorites('unregistered');
    registry.addToFavorites('haiper-v2', 'someone');
    registry.removeFromFavorites('midjourney-v6');
    registry = await load();
    expect(registry.getUserPreferences().favoriteModels).toEqual(['kling-v1', 'unregistered']);
    expect(registry.getFavoriteModels().map((m) => m.id)).toEqual(['kling-v1']);
    expect(registry.getFavoriteModels('someone').map((m) => m.id)).toEqual(['haiper-v2']);
    expect(infoLines.map((l) => l[1])).toEqual(expect.arrayContaining(['添加收藏模型: kling-v1', '移除收藏模型: midjourney-v6']));
    expect(infoLines.filter((l) => l[1] === '添加收藏模型: kling-v1')).toHaveLength(1);
  });

  it('starts empty from an unreadable record and warns', async () => {
    const warnings = vi.spyOn(console, 'warn').mockImplementation(() => {});
    localStorage.setItem('model-registry-preferences', '{oops');
    const registry = await load();
    expect(registry.getUserPreferences()).toEqual({ favoriteModels: [], recentUsed: [], usageCount: {} });
    expect(warnings.mock.calls[0][1]).toBe('加载用户偏好失败:');
  });

  it('keeps only well-shaped fields of a stored record', async () => {
    localStorage.setItem(
      'model-registry-preferences',
      '{"__proto__":{"favoriteModels":["x"]},"default":{"favoriteModels":["kling-v1",3],"recentUsed":"no","usageCount":{"kling-v1":2,"bad":"1"}}}',
    );
    const registry = await load();
    expect(registry.getUserPreferences()).toEqual({ favoriteModels: ['kling-v1'], recentUsed: [], usageCount: { 'kling-v1': 2 } });
  });

  it('keeps preferences in memory when the save fails', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const registry = await load();
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(() => registry.markModelAsUsed('kling-v1')).not.toThrow();
    expect(registry.getUserPreferences().recentUsed).toEqual(['kling-v1']);
    expect(errors.mock.calls[0][1]).toBe('保存用户偏好失败:');
  });
});
