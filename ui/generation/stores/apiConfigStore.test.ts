import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { everythingInLocalStorage, installTestStorageKey, removeTestStorageKey } from '../../test/testKey';

/** Loads the store as a fresh page start would. */
async function start() {
  vi.resetModules();
  return (await import('./apiConfigStore')).useApiConfigStore;
}

let infoLines: unknown[][];

beforeEach(() => {
  localStorage.clear();
  installTestStorageKey();
  infoLines = [];
  vi.spyOn(console, 'info').mockImplementation((...args) => void infoLines.push(args));
});

afterEach(() => {
  removeTestStorageKey();
  localStorage.clear();
});

const doubaoKey = '0b3c5d7e-1f2a-4b6c-8d9e-0a1b2c3d4e5f';

describe('key store', () => {
  it('creates the record on the first set and keeps only the slot name', async () => {
    const store = await start();
    store.getState().setAPIKey('doubao', doubaoKey);
    expect(store.getState().configs.doubao).toEqual({ providerId: 'doubao', enabled: false, parameters: {}, apiKey: 'apiKey_doubao' });
    const persisted = JSON.parse(localStorage.getItem('enhanced-api-config-v2')!);
    expect(persisted).toEqual({ state: { configs: { doubao: store.getState().configs.doubao } }, version: 0 });
    expect(store.getState().getConfig('doubao')!.apiKey).toBe(doubaoKey);
    expect(everythingInLocalStorage()).not.toContain(doubaoKey);
  });

  it('resolves a saved key again after a restart', async () => {
    let store = await start();
    store.getState().setAccessKey('kling', 'AK-kling-value');
    store.getState().setSecretKey('kling', 'SK-kling-value');
    store.getState().setProviderEnabled('kling', true);
    store = await start();
    expect(store.getState().getConfig('kling')).toMatchObject({ accessKey: 'AK-kling-value', secretKey: 'SK-kling-value', enabled: true });
    expect(store.getState().hasValidConfig('kling')).toBe(true);
  });

  it('resolves only the slots a record names, and null for an empty slot', async () => {
    localStorage.setItem(
      'enhanced-api-config-v2',
      JSON.stringify({ state: { configs: { doubao: { providerId: 'doubao', enabled: true, parameters: {}, apiKey: 'apiKey_doubao' } } }, version: 0 }),
    );
    const store = await start();
    const config = store.getState().getConfig('doubao')!;
    expect(config.apiKey).toBeNull();
    expect('accessKey' in config).toBe(false);
    expect(store.getState().getConfig('kling')).toBeNull();
  });

  it('moves plain key slots of an older installation into secure slots', async () => {
    localStorage.setItem(
      'enhanced-api-config-v2',
      JSON.stringify({ state: { configs: { kling: { providerId: 'kling', enabled: true, parameters: {}, accessKey: 'accessKey_kling', secretKey: 'secretKey_kling' } } }, version: 0 }),
    );
    localStorage.setItem('accessKey_kling', 'plain-access');
    localStorage.setItem('secretKey_kling', 'plain-secret');
    const store = await start();
    expect(localStorage.getItem('accessKey_kling')).toBeNull();
    expect(localStorage.getItem('secretKey_kling')).toBeNull();
    expect(store.getState().getConfig('kling')).toMatchObject({ accessKey: 'plain-access', secretKey: 'plain-secret' });
    expect(everythingInLocalStorage()).not.toContain('plain-secret');
  });

  it('leaves a plain slot in place when its secure copy cannot be written', async () => {
    localStorage.setItem(
      'enhanced-api-config-v2',
      JSON.stringify({ state: { configs: { doubao: { providerId: 'doubao', enabled: true, parameters: {}, apiKey: 'apiKey_doubao' } } }, version: 0 }),
    );
    localStorage.setItem('apiKey_doubao', 'plain-key');
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const realSet = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, name: string, value: string) {
      if (name.startsWith('secure_')) throw new DOMException('full', 'QuotaExceededError');
      realSet.call(this, name, value);
    });
    await start();
    expect(localStorage.getItem('apiKey_doubao')).toBe('plain-key');
  });

  it.each([
    ['not JSON', '{broken'],
    ['a wrong shape', JSON.stringify({ state: { configs: [1, 2] }, version: 0 })],
  ])('starts empty from a stored record that is %s', async (_label, text) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    localStorage.setItem('enhanced-api-config-v2', text);
    const store = await start();
    expect(store.getState().configs).toEqual({});
    store.getState().setProviderEnabled('kling', true);
    expect(JSON.parse(localStorage.getItem('enhanced-api-config-v2')!).state.configs.kling.enabled).toBe(true);
  });

  it('skips prototype keys and wrong-typed fields of a stored record', async () => {
    localStorage.setItem(
      'enhanced-api-config-v2',
      '{"state":{"configs":{"__proto__":{"enabled":true},"kling":{"enabled":"yes","parameters":[1],"apiKey":5,"connectionStatus":"bad","selectedModel":"kling-v1"}}},"version":0}',
    );
    const store = await start();
    expect(Object.keys(store.getState().configs)).toEqual(['kling']);
    expect(store.getState().configs.kling).toEqual({ providerId: 'kling', enabled: false, parameters: {}, selectedModel: 'kling-v1' });
  });

  describe('hasValidConfig', () => {
    const cases: Array<[string, (s: Awaited<ReturnType<typeof start>>) => void, string, boolean]> = [
      ['doubao with a key, on', (s) => { s.getState().setAPIKey('doubao', 'k'); s.getState().setProviderEnabled('doubao', true); }, 'doubao', true],
      ['doubao with a key, off', (s) => s.getState().setAPIKey('doubao', 'k'), 'doubao', false],
      ['doubao with an empty key', (s) => { s.getState().setAPIKey('doubao', ''); s.getState().setProviderEnabled('doubao', true); }, 'doubao', false],
      ['kling with the access key only', (s) => { s.getState().setAccessKey('kling', 'a'); s.getState().setProviderEnabled('kling', true); }, 'kling', false],
      ['kling with both', (s) => { s.getState().setAccessKey('kling', 'a'); s.getState().setSecretKey('kling', 'b'); s.getState().setProviderEnabled('kling', true); }, 'kling', true],
      ['an id outside the key catalog', (s) => { s.getState().setAPIKey('flux', 'k'); s.getState().setProviderEnabled('flux', true); }, 'flux', false],
      ['a card that takes one API key', (s) => { s.getState().setAPIKey('leonardoAI', 'k'); s.getState().setProviderEnabled('leonardoAI', true); }, 'leonardoAI', true],
      ['no record', () => {}, 'doubao', false],
    ];
    it.each(cases)('%s', async (_label, arrange, id, expected) => {
      const store = await start();
      arrange(store);
      expect(store.getState().hasValidConfig(id)).toBe(expected);
    });
  });

  it('clearConfig removes the record and its secret slots', async () => {
    const store = await start();
    store.getState().setAPIKey('doubao', doubaoKey);
    store.getState().setAPIKey('minimax', 'mm-key');
    store.getState().clearConfig('doubao');
    expect(Object.keys(store.getState().getAllConfigs())).toEqual(['minimax']);
    expect(localStorage.getItem('secure_apiKey_doubao_sync')).toBeNull();
    store.getState().setProviderEnabled('doubao', true);
    expect(store.getState().getConfig('doubao')!.apiKey).toBeUndefined();
  });

  it('clearAllConfigs empties the store and every slot', async () => {
    const store = await start();
    store.getState().setAPIKey('doubao', doubaoKey);
    store.getState().setAccessKey('kling', 'a');
    store.getState().setSecretKey('kling', 'b');
    store.getState().clearAllConfigs();
    expect(store.getState().configs).toEqual({});
    expect(Object.keys(localStorage).filter((name) => name.startsWith('secure_apiKey') || name.startsWith('secure_accessKey') || name.startsWith('secure_secretKey'))).toEqual([]);
  });

  it('merges parameters, keeps the other fields and lists enabled providers in record order', async () => {
    const store = await start();
    const s = store.getState();
    s.setParameters('kling', { fps: 30 });
    s.setParameters('kling', { duration: 5 });
    s.setSelectedModel('kling', 'kling-v1');
    s.setCustomBaseUrl('kling', 'https://example.test');
    s.setConnectionStatus('kling', 'connected');
    s.setLastTested('kling', new Date(Date.UTC(2026, 0, 2, 3, 4, 5)));
    s.setProviderEnabled('minimax', true);
    s.setProviderEnabled('kling', true);
    expect(store.getState().configs.kling).toEqual({
      providerId: 'kling',
      enabled: true,
      parameters: { fps: 30, duration: 5 },
      selectedModel: 'kling-v1',
      customBaseUrl: 'https://example.test',
      connectionStatus: 'connected',
      lastTested: '2026-01-02T03:04:05.000Z',
    });
    expect(store.getState().getEnabledProviders()).toEqual(['kling', 'minimax']);
  });

  it('logs one line per provider in getAllConfigs without any key text', async () => {
    const store = await start();
    store.getState().setAccessKey('kling', 'AK-visible?');
    store.getState().setSecretKey('kling', 'SK-visible?');
    store.getState().setAPIKey('doubao', doubaoKey);
    const all = store.getState().getAllConfigs();
    expect(all.kling.secretKey).toBe('SK-visible?');
    expect(infoLines.map((line) => line[1])).toEqual([
      '[getAllConfigs] provider: kling, accessKey key: accessKey_kling, value: ***',
      '[getAllConfigs] provider: doubao, accessKey key: undefined, value: undefined',
    ]);
    const logged = JSON.stringify(infoLines);
    for (const secret of ['AK-visible?', 'SK-visible?', doubaoKey]) expect(logged).not.toContain(secret);
  });

  it('reports a key that storage refuses as a failed set, without the key', async () => {
    const store = await start();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    let caught: unknown;
    try {
      store.getState().setAPIKey('doubao', 'refused-key');
    } catch (error) {
      caught = error;
    }
    expect(String(caught)).not.toContain('refused-key');
    expect(store.getState().configs.doubao).toBeUndefined();
  });
});
