import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SecureStorage } from '../../storage/secureStorage';
import { everythingInLocalStorage, installTestStorageKey, removeTestStorageKey } from '../../test/testKey';
import { defaultProviderConfig } from '../catalogs/providerConfig';
import { ProviderSettingsCatalog } from '../catalogs/providerSettingsCatalog';

async function start() {
  vi.resetModules();
  return (await import('./unifiedStore')).unifiedStore;
}

/** The sealed record as it would be read back at the next start. */
async function storedRecord() {
  vi.resetModules();
  const { SecureStorage: fresh } = await import('../../storage/secureStorage');
  return fresh.getItemSync<Record<string, unknown>>('api-config-v2');
}

let infoLines: unknown[][];

beforeEach(async () => {
  localStorage.clear();
  installTestStorageKey();
  await SecureStorage.clear();
  infoLines = [];
  vi.spyOn(console, 'info').mockImplementation((...args) => void infoLines.push(args));
});

afterEach(() => {
  removeTestStorageKey();
  localStorage.clear();
});

describe('unified configuration store', () => {
  it('starts with every settings-catalog provider and the form placeholders as base addresses', async () => {
    const store = await start();
    const state = store.getState();
    expect(Object.keys(state.configs)).toEqual(ProviderSettingsCatalog.map((p) => p.id));
    expect(state.configs.kling).toEqual(defaultProviderConfig);
    expect(state.currentEnvironment).toBe('production');
    expect(state.activeProvider).toBeNull();
    expect(state.environmentBaseUrls.stableDiffusion.staging).toMatch(/^http:\/\/[^/]+:7860$/);
    expect(state.environmentBaseUrls.doubao).toEqual({ development: '', staging: '', production: '' });
  });

  it('seals every change and restores it at the next start, keys never in clear', async () => {
    let store = await start();
    store.getState().setConfig('seedream', { apiKey: 'seedream-secret-key', model: 'seedream-v3' });
    store.getState().setEnvironment('staging');
    store.getState().setActiveProvider('seedream');
    expect(everythingInLocalStorage()).not.toContain('seedream-secret-key');
    store = await start();
    expect(store.getState().getConfig('seedream')).toMatchObject({ apiKey: 'seedream-secret-key', model: 'seedream-v3' });
    expect(store.getState().currentEnvironment).toBe('staging');
    expect(store.getState().activeProvider).toBe('seedream');
    expect(infoLines.map((l) => l[1])).toEqual(['API配置已更新: seedream', 'API环境已切换: staging', '激活API提供商: seedream']);
    expect(JSON.stringify(infoLines)).not.toContain('seedream-secret-key');
  });

  it('does not write for markSynced', async () => {
    const store = await start();
    store.getState().setConfig('kling', { accessKey: 'a' });
    const before = localStorage.getItem('secure_api-config-v2_sync');
    store.getState().markSynced();
    expect(store.getState().lastSynced).toBeInstanceOf(Date);
    expect(localStorage.getItem('secure_api-config-v2_sync')).toBe(before);
    store.getState().setConfig('kling', { secretKey: 'b' });
    expect(store.getState().lastSynced).toBeNull();
  });

  it('keeps lacking a provider the stored map lacks', async () => {
    SecureStorage.setItemSync('api-config-v2', { configs: { kling: { accessKey: 'a', secretKey: 'b' } } });
    const store = await start();
    expect(Object.keys(store.getState().configs)).toEqual(['kling']);
    expect(store.getState().environmentBaseUrls.stableDiffusion.production).not.toBe('');
    expect(store.getState().getAllConfiguredProviders()).toEqual(['kling']);
    expect(Object.keys(store.getState().syncToNode())).toEqual(['kling']);
  });

  it('gives the runtime configuration for the current environment', async () => {
    const store = await start();
    expect(store.getState().getRuntimeConfig('stableDiffusion')!.baseUrl).toMatch(/:7860$/);
    store.getState().setConfig('stableDiffusion', { baseUrl: 'http://own.test' });
    store.getState().setEnvironmentBaseUrl('stableDiffusion', 'production', '');
    expect(store.getState().getRuntimeConfig('stableDiffusion')).toMatchObject({ baseUrl: 'http://own.test', environment: 'production' });
    store.getState().setEnvironment('development');
    expect(store.getState().getRuntimeConfig('stableDiffusion')!.environment).toBe('development');
    expect(store.getState().getRuntimeConfig('stableDiffusion')!.baseUrl).toMatch(/:7860$/);
    expect(store.getState().getRuntimeConfig('nope')).toBeNull();
    expect(store.getState().getConfig('stableDiffusion')!.environment).toBe('production');
  });

  it('resets one entry on clearConfig and everything on clearAllConfigs, dropping the keys from storage', async () => {
    const store = await start();
    store.getState().setConfig('doubao', { apiKey: 'doubao-secret' });
    store.getState().setConfig('lumaAI', { apiKey: 'luma-secret' });
    store.getState().setActiveProvider('doubao');
    store.getState().clearConfig('doubao');
    expect(store.getState().getConfig('doubao')).toEqual(defaultProviderConfig);
    expect(JSON.stringify(await storedRecord())).not.toContain('doubao-secret');
    store.getState().clearAllConfigs();
    expect(store.getState().getConfig('lumaAI')).toBeNull();
    expect(store.getState().activeProvider).toBeNull();
    expect(JSON.stringify(await storedRecord())).not.toContain('luma-secret');
    expect(infoLines.map((l) => l[1])).toContain('所有API配置已清除');
  });

  it.each([
    ['doubao', { apiKey: 'k' }, true],
    ['doubao', { apiKey: '' }, false],
    ['minimax', { apiKey: 'k' }, false],
    ['minimax', { apiKey: 'k', groupId: 'g' }, true],
    ['kling', { accessKey: 'a' }, false],
    ['kling', { accessKey: 'a', secretKey: 's' }, true],
    ['stableDiffusion', {}, true],
    ['lumaAI', { apiKey: 'k' }, false],
  ])('hasValidConfig(%s) with %o is %s', async (id, partial, expected) => {
    const store = await start();
    store.getState().setConfig(id, partial);
    expect(store.getState().hasValidConfig(id)).toBe(expected);
  });

  it('syncs from nodes and prepares runtime configurations for nodes', async () => {
    const store = await start();
    store.getState().syncFromNode({ kling: { accessKey: 'a' }, doubao: {}, __proto__: { apiKey: 'x' } } as never);
    expect(store.getState().getConfig('kling')!.accessKey).toBe('a');
    expect(store.getState().lastSynced).toBeInstanceOf(Date);
    store.getState().setConfig('minimax', { groupId: 'g' });
    store.getState().setConfig('lumaAI', { apiKey: 'not in the settings catalog' });
    const forNodes = store.getState().syncToNode();
    expect(Object.keys(forNodes)).toEqual(['kling', 'minimax']);
    expect(forNodes.kling.environment).toBe('production');
    expect(({} as Record<string, unknown>).apiKey).toBeUndefined();
  });
});

describe('unified configuration store migrations', () => {
  it('takes the older "unified-api-config-storage" record, seals it and removes it', async () => {
    localStorage.setItem(
      'unified-api-config-storage',
      JSON.stringify({ state: { configs: { kling: { accessKey: 'old-access', secretKey: 'old-secret' } }, currentEnvironment: 'staging' }, version: 0 }),
    );
    const store = await start();
    expect(Object.keys(store.getState().configs)).toEqual(['kling']);
    expect(store.getState().currentEnvironment).toBe('staging');
    expect(localStorage.getItem('unified-api-config-storage')).toBeNull();
    expect(everythingInLocalStorage()).not.toContain('old-secret');
    expect((await storedRecord())!.currentEnvironment).toBe('staging');
  });

  it('merges the oldest "lumen-weave-api-config" record per provider, dropping unknown ids', async () => {
    localStorage.setItem(
      'lumen-weave-api-config',
      JSON.stringify({ state: { configs: { doubao: { apiKey: 'oldest-key' }, unknownProvider: { apiKey: 'x' } } } }),
    );
    const store = await start();
    expect(store.getState().getConfig('doubao')).toEqual({ ...defaultProviderConfig, apiKey: 'oldest-key' });
    expect(store.getState().getConfig('unknownProvider')).toBeNull();
    expect(Object.keys(store.getState().configs)).toHaveLength(ProviderSettingsCatalog.length);
    expect(localStorage.getItem('lumen-weave-api-config')).toBeNull();
    expect(everythingInLocalStorage()).not.toContain('oldest-key');
  });

  it('keeps the defaults and warns when an older record does not parse', async () => {
    const warnings = vi.spyOn(console, 'warn').mockImplementation(() => {});
    localStorage.setItem('unified-api-config-storage', '{not json');
    const store = await start();
    expect(store.getState().configs.doubao).toEqual(defaultProviderConfig);
    expect(warnings.mock.calls[0][1]).toBe('[API Config] 迁移数据时出错:');
  });

  it('removes older plain records once a sealed record exists', async () => {
    SecureStorage.setItemSync('api-config-v2', { currentEnvironment: 'development' });
    localStorage.setItem('unified-api-config-storage', JSON.stringify({ state: { configs: { kling: { secretKey: 'stale' } } } }));
    localStorage.setItem('lumen-weave-api-config', JSON.stringify({ state: { configs: { doubao: { apiKey: 'stale' } } } }));
    const store = await start();
    expect(store.getState().currentEnvironment).toBe('development');
    expect(store.getState().configs.doubao).toEqual(defaultProviderConfig);
    expect(localStorage.getItem('unified-api-config-storage')).toBeNull();
    expect(localStorage.getItem('lumen-weave-api-config')).toBeNull();
  });

  it('keeps an older record when its sealed copy cannot be written', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    localStorage.setItem('unified-api-config-storage', JSON.stringify({ state: { activeProvider: 'kling' } }));
    const realSet = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, name: string, value: string) {
      if (name.startsWith('secure_')) throw new DOMException('full', 'QuotaExceededError');
      realSet.call(this, name, value);
    });
    const store = await start();
    expect(store.getState().activeProvider).toBe('kling');
    expect(localStorage.getItem('unified-api-config-storage')).not.toBeNull();
    expect(() => store.getState().setEnvironment('staging')).not.toThrow();
    expect(store.getState().currentEnvironment).toBe('staging');
  });

  it('ignores wrong-shaped stored fields', async () => {
    SecureStorage.setItemSync('api-config-v2', { configs: 'nope', currentEnvironment: 'moon', activeProvider: 5, environmentBaseUrls: [] });
    const store = await start();
    expect(Object.keys(store.getState().configs)).toHaveLength(ProviderSettingsCatalog.length);
    expect(store.getState().currentEnvironment).toBe('production');
    expect(store.getState().activeProvider).toBeNull();
  });
});

describe('unified configuration store with full storage', () => {
  it('keeps changes in memory, shows one notice and never throws', async () => {
    const store = await start();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const warnings = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const realSet = Storage.prototype.setItem;
    const full = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    store.getState().setConfig('doubao', { apiKey: 'a' });
    store.getState().setConfig('doubao', { apiKey: 'b' });
    expect(store.getState().getConfig('doubao')!.apiKey).toBe('b');
    const notices = warnings.mock.calls.filter((call) => String(call[0]).includes('本地存储空间已满'));
    expect(notices).toHaveLength(1);
    full.mockImplementation(function (this: Storage, name: string, value: string) {
      realSet.call(this, name, value);
    });
    store.getState().setEnvironment('staging');
    expect((await storedRecord())!.configs).toMatchObject({ doubao: { apiKey: 'b' } });
  });
});
