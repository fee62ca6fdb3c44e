import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installTestStorageKey } from '../../test/testKey';
import type { ProviderKeyConfig } from '../stores/apiConfigStore';
import type { ModelAvailability } from './unifiedApiModelService';

let logged: string;

async function load(configs: Record<string, Partial<ProviderKeyConfig>> = {}, keys: Record<string, string> = {}) {
  vi.resetModules();
  const { useApiConfigStore } = await import('../stores/apiConfigStore');
  const { SecureStorage } = await import('../../storage/secureStorage');
  for (const [slot, value] of Object.entries(keys)) SecureStorage.setItemSync(slot, value);
  const records = Object.fromEntries(Object.entries(configs).map(([id, r]) => [id, { providerId: id, enabled: true, parameters: {}, ...r }]));
  useApiConfigStore.setState({ configs: records });
  const { UnifiedAPIModelService } = await import('./unifiedApiModelService');
  return UnifiedAPIModelService.getInstance();
}

const ids = (records: ModelAvailability[]) => records.map((r) => r.modelId);

beforeEach(() => {
  localStorage.clear();
  installTestStorageKey();
  logged = '';
  for (const channel of ['info', 'warn', 'log', 'error'] as const) {
    vi.spyOn(console, channel).mockImplementation((...args) => void (logged += JSON.stringify(args) + '\n'));
  }
});

/** A switched-on record with every credential, for each key-catalog id. */
function everyProviderConfigured() {
  const configs: Record<string, Partial<ProviderKeyConfig>> = {};
  const keys: Record<string, string> = {};
  for (const id of ['doubao', 'kling', 'jimeng', 'midjourney', 'stableDiffusion', 'seedream', 'openaiSora', 'lumaAI', 'haiperAI', 'pikaLabs', 'minimax', 'adobeFirefly', 'hailuo',
    'stabilityAI', 'ideogram', 'leonardoAI', 'recraftAI']) {
    configs[id] = { apiKey: `apiKey_${id}`, accessKey: `accessKey_${id}`, secretKey: `secretKey_${id}` };
    keys[`apiKey_${id}`] = `key-${id}`;
    keys[`accessKey_${id}`] = `ak-${id}`;
    keys[`secretKey_${id}`] = `sk-${id}`;
  }
  return [configs, keys] as const;
}

describe('model availability', () => {
  it('offers exactly the doubao models for a doubao key', async () => {
    const service = await load({ doubao: { apiKey: 'apiKey_doubao' } }, { apiKey_doubao: 'doubao-secret' });
    expect(ids(service.getAvailableModelsByType('image'))).toEqual(['doubao-seedream-5-0-260128', 'doubao-seedream-5-0-pro-260628']);
    expect(ids(service.getAvailableModelsByType('video'))).toEqual(['doubao-seedance-1-5-pro-251215', 'doubao-seedance-2-0-260128', 'doubao-seedance-2-0-fast-260128']);
    expect(service.getAvailableModelsByType('audio')).toEqual([]);
    const record = service.getModelConfig('doubao-seedream-5-0-260128')!;
    expect(record).toMatchObject({ provider: 'doubao', isConfigured: true, isAvailable: true });
    expect(record.authConfig!.apiKey).toBe('doubao-secret');
    expect(logged).not.toContain('doubao-secret');
  });

  it('lists every model of a type, configured or not, in registry order', async () => {
    const service = await load();
    expect(service.getModelsByType('image')).toHaveLength(16);
    expect(service.getModelsByType('video')).toHaveLength(12);
    expect(service.getModelsByType('audio')).toHaveLength(2);
    expect(service.getModelsByType('image').every((r) => !r.isAvailable && r.authConfig === null)).toBe(true);
  });

  it.each([
    ['a blank secret key', { accessKey: 'accessKey_kling', secretKey: 'secretKey_kling' }, { accessKey_kling: 'ak', secretKey_kling: '   ' }],
    ['no secret key', { accessKey: 'accessKey_kling' }, { accessKey_kling: 'ak' }],
    ['a switched-off record', { accessKey: 'accessKey_kling', secretKey: 'secretKey_kling', enabled: false }, { accessKey_kling: 'ak', secretKey_kling: 'sk' }],
  ])('does not count kling with %s as configured', async (_label, record, keys) => {
    const service = await load({ kling: record }, keys);
    expect(service.isModelAvailable('kling-v1')).toBe(false);
  });

  it('counts kling with both keys as configured', async () => {
    const service = await load({ kling: { accessKey: 'accessKey_kling', secretKey: 'secretKey_kling' } }, { accessKey_kling: 'ak', secretKey_kling: 'sk' });
    expect(service.isModelAvailable('kling-v1')).toBe(true);
  });

  it('offers every model whose provider has a key card when all are configured, and never the rest', async () => {
    const service = await load(...everyProviderConfigured());
    const offered = service.getModelsByType('image').concat(service.getModelsByType('video'), service.getModelsByType('audio'));
    const availability = Object.fromEntries(offered.map((r) => [r.modelId, r.isAvailable]));
    expect(availability).toEqual({
      'doubao-seedream-5-0-260128': true,
      'doubao-seedance-1-5-pro-251215': true,
      'doubao-seedream-5-0-pro-260628': true,
      'doubao-seedance-2-0-260128': true,
      'doubao-seedance-2-0-fast-260128': true,
      'doubao-seedream-4-5-251128': true,
      'kling-v1': true,
      'jimeng_t2i_v40': true,
      'jimeng_ti2v_v30_pro': true,
      'stable-diffusion-xl': true,
      'midjourney-v6': true,
      'minimax-video': true,
      'minimax-image-01': true,
      'speech-2.8-hd': true,
      'hailuo-video-2.3': true,
      'leonardo-v3': true,
      'ideogram-v3': true,
      'stable-image-core': true,
      'stable-image-ultra': true,
      'sd3.5-large': true,
      'recraftv3': true,
      // The OpenAI key of the Sora card also makes pictures.
      'gpt-image-1': true,
      // Never offered: the key catalog has no such provider.
      'wan2.2-t2v-a14b': false,
      // Keys saved on the cards under the models' own provider ids.
      'luma-dream-machine': true,
      'pika-1-0': true,
      'haiper-v2': true,
      'openai-sora-preview': true,
      // Firefly's client id and secret, saved on its card.
      'adobe-firefly-3': true,
    });
    for (const secret of ['key-doubao', 'ak-kling', 'sk-kling', 'key-minimax', 'key-stabilityAI']) expect(logged).not.toContain(secret);
  });

  it.each([
    ['stabilityAI', ['stable-image-core', 'stable-image-ultra', 'sd3.5-large']],
    ['ideogram', ['ideogram-v3']],
    ['leonardoAI', ['leonardo-v3']],
    ['recraftAI', ['recraftv3']],
    ['openaiSora', ['gpt-image-1']],
  ])('a key saved on the %s card offers its image models at once', async (provider, models) => {
    const service = await load();
    const { useApiConfigStore } = await import('../stores/apiConfigStore');
    expect(ids(service.getAvailableModelsByType('image'))).toEqual([]);
    useApiConfigStore.getState().setAPIKey(provider, `${provider}-secret`);
    useApiConfigStore.getState().setProviderEnabled(provider, true);
    expect(ids(service.getAvailableModelsByType('image'))).toEqual(models);
    expect(logged).not.toContain(`${provider}-secret`);
  });

  it('warns why a provider is not configured', async () => {
    const service = await load({ kling: { enabled: false } });
    expect(service.isProviderConfigured('nonexistent', null)).toBe(false);
    expect(service.isProviderConfigured('doubao', null)).toBe(false);
    expect(service.isModelAvailable('kling-v1')).toBe(false);
    expect(logged).toContain('[UnifiedAPIModelService] isProviderConfigured: 提供商未找到 nonexistent (已映射到: nonexistent)');
    expect(logged).toContain('[UnifiedAPIModelService] isProviderConfigured: 提供商 doubao 没有配置');
    expect(logged).toContain('[UnifiedAPIModelService] isProviderConfigured: 提供商 kling 未启用');
  });

  it('answers null with a warning for an unregistered model', async () => {
    const service = await load();
    expect(service.getModelConfig('nope')).toBeNull();
    expect(service.isModelAvailable('nope')).toBe(false);
    expect(logged).toContain('[UnifiedAPIModelService] getModelConfig: 模型 nope 未找到');
  });
});

describe('provider views and labels', () => {
  it('groups settings-catalog providers with the registry models of their aliased id', async () => {
    const service = await load({ minimax: { apiKey: 'apiKey_minimax' } }, { apiKey_minimax: 'mm' });
    const all = service.getAllProvidersWithModels();
    expect(all).toHaveLength(27);
    const minimax = all.find((p) => p.provider === 'minimax')!;
    expect(minimax.models.map((m) => m.id)).toEqual(['minimax-image-01', 'speech-2.8-hd']);
    expect(minimax.isConfigured).toBe(true);
    expect(service.getAvailableProvidersWithModels().map((p) => p.provider)).toEqual(['minimax']);
    expect(ids(service.getModelsByProvider('minimaxVideo'))).toEqual(['minimax-image-01', 'speech-2.8-hd']);
    expect(ids(service.getAvailableModelsByProvider('minimax'))).toEqual(['minimax-image-01', 'speech-2.8-hd']);
    expect(service.getProviderInfo('lumaAI')).toBeUndefined();
    expect(service.getProviderInfo('luma')!.name).toBe('Luma AI');
  });

  it('labels a model with its provider name, else its provider id', async () => {
    const service = await load();
    expect(service.getModelLabel(service.getModelConfig('luma-dream-machine')!)).toBe('lumaAI - Luma Dream Machine');
    expect(service.getModelLabel(service.getModelConfig('doubao-seedream-5-0-260128')!)).toBe('豆包AI - 豆包 Seedream 5.0');
    expect(service.getModelShortLabel(service.getModelConfig('kling-v1')!)).toBe('可灵 Kling v1');
  });

  it('searches by type, or the image list then the video list', async () => {
    const service = await load();
    expect(ids(service.searchModels('可灵'))).toEqual(['kling-v1', 'kling-v1']);
    expect(ids(service.searchModels('可灵', 'video'))).toEqual(['kling-v1']);
    expect(ids(service.searchModels('tts', 'audio'))).toEqual(['speech-2.8-hd']);
  });

  it('ranks available popular models by rating', async () => {
    const service = await load(...everyProviderConfigured());
    expect(ids(service.getPopularModelsByType('video', 3))).toEqual(['openai-sora-preview', 'doubao-seedance-2-0-260128', 'doubao-seedance-1-5-pro-251215']);
  });

  it('follows key changes without a restart', async () => {
    const service = await load();
    const { useApiConfigStore } = await import('../stores/apiConfigStore');
    expect(service.getAvailableModelsByType('video')).toEqual([]);
    useApiConfigStore.getState().setAPIKey('hailuo', 'hl');
    useApiConfigStore.getState().setProviderEnabled('hailuo', true);
    expect(ids(service.getAvailableModelsByType('video'))).toEqual(['hailuo-video-2.3']);
  });

  it('offers a model at once when its key is saved on its card', async () => {
    const service = await load();
    const { useApiConfigStore } = await import('../stores/apiConfigStore');
    expect(service.getModelConfig('luma-dream-machine')).toMatchObject({ isAvailable: false });
    useApiConfigStore.getState().setAPIKey('lumaAI', 'luma-secret');
    useApiConfigStore.getState().setProviderEnabled('lumaAI', true);
    expect(service.getModelConfig('luma-dream-machine')).toMatchObject({ isAvailable: true, authConfig: { apiKey: 'luma-secret' } });
    expect(logged).not.toContain('luma-secret');
  });
});
