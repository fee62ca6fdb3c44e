import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SecureStorage } from '../../storage/secureStorage';
import { everythingInLocalStorage, installTestStorageKey, removeTestStorageKey } from '../../test/testKey';
import { createLlmConfigStore, LLM_CONFIG_KEY } from './llmConfigStore';
import { defaultLlmConfig } from './llmProviderCards';

const OPENAI_KEY = 'sk-openai-secret-0123456789';

function json(status: number, body: unknown): Response {
  return new Response(JSON.stringify(body), { status });
}

let errors: unknown[][];

beforeEach(async () => {
  localStorage.clear();
  installTestStorageKey();
  await SecureStorage.clear();
  errors = [];
  vi.spyOn(console, 'error').mockImplementation((...args) => void errors.push(args));
  vi.spyOn(console, 'info').mockImplementation(() => {});
});

afterEach(() => {
  vi.unstubAllGlobals();
  removeTestStorageKey();
  localStorage.clear();
});

describe('LlmConfigStore', () => {
  it('starts from the defaults: five providers, none active, all disconnected', () => {
    const state = createLlmConfigStore().getState();
    expect(Object.keys(state.providers)).toEqual(['openai', 'anthropic', 'google', 'baidu', 'aliyun']);
    expect(state.providers.anthropic).toEqual({
      apiKey: '',
      baseUrl: 'https://api.anthropic.com',
      model: 'claude-sonnet-5-5',
      temperature: 0.7,
      maxTokens: 4096,
      topP: 0.9,
    });
    expect(state.providers.baidu).toEqual({
      accessKey: '',
      baseUrl: 'https://qianfan.baidubce.com',
      model: 'ernie-4.5-turbo-128k',
      temperature: 0.7,
      maxTokens: 2048,
      topP: 0.8,
    });
    expect(state.activeProvider).toBeNull();
    expect(state.connectionStatuses.google).toEqual({ provider: 'google', status: 'disconnected' });
    expect(state.getAllConfiguredProviders()).toEqual([]);
  });

  it('keeps settings only through the secure storage, and reads them back at the next start', () => {
    const store = createLlmConfigStore();
    store.getState().setProviderConfig('openai', { apiKey: OPENAI_KEY, model: 'gpt-6-luna' });
    expect(everythingInLocalStorage()).not.toContain(OPENAI_KEY);
    expect(Object.keys(localStorage)).toEqual([`secure_${LLM_CONFIG_KEY}_sync`]);

    const next = createLlmConfigStore().getState();
    expect(next.providers.openai).toMatchObject({ apiKey: OPENAI_KEY, model: 'gpt-6-luna', temperature: 0.7 });
    expect(next.hasValidConfig('openai')).toBe(true);
    expect(next.getAllConfiguredProviders()).toEqual(['openai']);
    expect(next.activeProvider).toBeNull();
  });

  it('a stored provider replaces its default whole; wrong shapes and unknown ids are left out', () => {
    SecureStorage.setItemSync(LLM_CONFIG_KEY, {
      google: { apiKey: 'g', temperature: 'hot', topP: 0.5 },
      aliyun: 'not a record',
      runway: { apiKey: 'x' },
    });
    const { providers } = createLlmConfigStore().getState();
    expect(providers.google).toEqual({ apiKey: 'g', topP: 0.5 });
    expect(providers.aliyun).toEqual(defaultLlmConfig('aliyun'));
    expect(Object.keys(providers)).not.toContain('runway');
  });

  it('a change drops the cached client and marks the provider disconnected', async () => {
    vi.stubGlobal('fetch', vi.fn(async () => json(200, { object: 'list', data: [] })));
    const store = createLlmConfigStore();
    store.getState().setProviderConfig('baidu', { accessKey: 'bce-v3/ALTAK-a/b' });
    expect(await store.getState().testConnection('baidu')).toMatchObject({ success: true });
    const cached = store.getState().adapters.baidu;
    await store.getState().testConnection('baidu');
    expect(store.getState().adapters.baidu).toBe(cached);
    expect(store.getState().connectionStatuses.baidu).toMatchObject({ provider: 'baidu', status: 'connected' });
    expect(store.getState().connectionStatuses.baidu.lastTest).toBeTypeOf('number');

    store.getState().setProviderConfig('baidu', { model: 'ernie-5.1' });
    expect(store.getState().adapters.baidu).toBeUndefined();
    expect(store.getState().connectionStatuses.baidu).toMatchObject({ status: 'disconnected', latency: expect.any(Number) });
  });

  it('a stored configuration naming a retired model, or a former service address, still loads', () => {
    SecureStorage.setItemSync(LLM_CONFIG_KEY, {
      openai: { apiKey: OPENAI_KEY, model: 'gpt-4', baseUrl: 'https://api.openai.com' },
      baidu: { accessKey: 'ak', secretKey: 'sk', model: 'ernie-3.5-8k-preview', baseUrl: 'https://aip.baidubce.com' },
    });
    const state = createLlmConfigStore().getState();
    expect(state.providers.openai).toEqual({ apiKey: OPENAI_KEY, model: 'gpt-4', baseUrl: 'https://api.openai.com' });
    expect(state.hasValidConfig('openai')).toBe(true);
    expect(state.providers.baidu).toMatchObject({ accessKey: 'ak', model: 'ernie-3.5-8k-preview', baseUrl: 'https://qianfan.baidubce.com' });
  });

  it('a failed test marks the provider as in error with the reason', async () => {
    vi.stubGlobal('fetch', vi.fn(async () => json(401, { error: { message: 'Incorrect API key provided.' } })));
    const store = createLlmConfigStore();
    store.getState().setProviderConfig('openai', { apiKey: 'sk-wrong' });
    const result = await store.getState().testConnection('openai');
    expect(result).toMatchObject({ success: false, error: 'Incorrect API key provided.' });
    expect(store.getState().connectionStatuses.openai).toMatchObject({ status: 'error', error: 'Incorrect API key provided.' });
  });

  it('a test answer that arrives after the settings changed does not mark the new settings connected', async () => {
    let answer!: (response: Response) => void;
    vi.stubGlobal('fetch', vi.fn(() => new Promise<Response>((resolve) => (answer = resolve))));
    const store = createLlmConfigStore();
    store.getState().setProviderConfig('openai', { apiKey: 'sk-old' });
    const pending = store.getState().testConnection('openai');
    expect(store.getState().connectionStatuses.openai.status).toBe('connecting');
    store.getState().setProviderConfig('openai', { apiKey: 'sk-new' });
    answer(json(200, {}));
    expect((await pending).success).toBe(true);
    expect(store.getState().connectionStatuses.openai.status).toBe('disconnected');
  });

  it('activation picks the provider model unless one is given; completions go to the active provider', async () => {
    const fetchMock = vi.fn(async (_url: string, _init?: RequestInit) => json(200, { id: 'c', object: 'chat.completion', choices: [] }));
    vi.stubGlobal('fetch', fetchMock);
    const store = createLlmConfigStore();
    await expect(store.getState().complete({ messages: [] })).rejects.toThrow('未选择提供商');

    store.getState().setProviderConfig('openai', { apiKey: OPENAI_KEY, model: 'gpt-6-luna' });
    store.getState().setActiveProvider('openai');
    expect(store.getState()).toMatchObject({ activeProvider: 'openai', activeModel: 'gpt-6-luna' });
    store.getState().setActiveProvider('openai', 'gpt-6.1-terra');
    expect(store.getState().activeModel).toBe('gpt-6.1-terra');

    await store.getState().complete({ messages: [{ role: 'user', content: 'q' }] });
    expect(JSON.parse(String(fetchMock.mock.calls[0][1]?.body)).model).toBe('gpt-6.1-terra');
  });

  it('clearing one provider restores its default, saves, and ends its activation', () => {
    const store = createLlmConfigStore();
    store.getState().setProviderConfig('openai', { apiKey: OPENAI_KEY });
    store.getState().setProviderConfig('google', { apiKey: 'g-key-text' });
    store.getState().setActiveProvider('openai');
    store.getState().updateConnectionStatus('openai', { status: 'connected', latency: 5 });

    store.getState().clearProviderConfig('openai');
    const state = store.getState();
    expect(state.providers.openai).toEqual(defaultLlmConfig('openai'));
    expect(state).toMatchObject({ activeProvider: null, activeModel: null });
    expect(state.connectionStatuses.openai).toEqual({ provider: 'openai', status: 'disconnected' });
    expect(createLlmConfigStore().getState().providers.openai.apiKey).toBe('');
    expect(createLlmConfigStore().getState().providers.google.apiKey).toBe('g-key-text');
  });

  it('clearing everything removes the stored record', () => {
    const store = createLlmConfigStore();
    store.getState().setProviderConfig('google', { apiKey: 'g-key-text' });
    store.getState().setActiveProvider('google');
    store.getState().clearAllConfigs();
    expect(localStorage.length).toBe(0);
    expect(store.getState()).toMatchObject({ activeProvider: null, activeModel: null, adapters: {} });
    expect(createLlmConfigStore().getState().providers.google).toEqual(defaultLlmConfig('google'));
  });

  it('a full storage keeps the change in memory and logs without the key', () => {
    const store = createLlmConfigStore();
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(() => store.getState().setProviderConfig('openai', { apiKey: OPENAI_KEY })).not.toThrow();
    expect(store.getState().providers.openai.apiKey).toBe(OPENAI_KEY);
    expect(errors.some((line) => line.includes('保存LLM配置失败:'))).toBe(true);
    expect(JSON.stringify(errors)).not.toContain(OPENAI_KEY);
  });

  it('providers and model tables', () => {
    const state = createLlmConfigStore().getState();
    const cards = state.getAvailableProviders();
    expect(cards.map((c) => [c.id, c.icon, c.color])).toEqual([
      ['openai', '🤖', '#10A37F'],
      ['anthropic', '🧠', '#CC785C'],
      ['google', '💎', '#4285F4'],
      ['baidu', '📝', '#2563EB'],
      ['aliyun', '🔮', '#FF6A00'],
    ]);
    expect(cards[3].models.map((m) => m.id)).toContain('ernie-5.1');
    expect(state.getProviderModels('unknown' as never)).toEqual([]);
    expect(state.hasValidConfig('unknown' as never)).toBe(false);
  });
});
