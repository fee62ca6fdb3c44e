import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../base/bridge', () => ({ invoke: vi.fn(), isHostAvailable: vi.fn(() => false) }));

import { useArkEndpointStore } from '../catalogs/arkEndpoint';
import { connectionStatusService } from './connectionStatusService';
import { DoubaoGenerator } from '../clients/ark/doubaoGenerator';
import { DoubaoVideoAdapter } from '../clients/ark/doubaoVideoAdapter';
import { generatorBuilders, registerGeneratorBuilder } from './generatorBuilders';
import { generateImage, generateVideo, getGenerator } from './generatorRegistry';
import type { GenerationParams, GenerationResult, GeneratorClient } from '../clients/generationTypes';
import { HuaweiVideoAdapter } from '../clients/modelarts/huaweiVideoAdapter';
import { AdobeFireflyAdapter } from '../clients/firefly/adobeFireflyAdapter';
import { HaiperAIAdapter } from '../clients/haiper/haiperAIAdapter';
import { IdeogramAdapter } from '../clients/ideogram/ideogramAdapter';
import { JimengAdapter } from '../clients/jimeng/jimengAdapter';
import { KlingAdapter } from '../clients/kling/klingAdapter';
import { LeonardoAIAdapter } from '../clients/leonardo/leonardoAIAdapter';
import { LumaAIAdapter } from '../clients/luma/lumaAIAdapter';
import { MinimaxVideoAdapter } from '../clients/minimax/minimaxVideoAdapter';
import { OpenAISoraAdapter } from '../clients/openai/openAISoraAdapter';
import { PikaLabsAdapter } from '../clients/pika/pikaLabsAdapter';
import { RecraftAIAdapter } from '../clients/recraft/recraftAIAdapter';
import { StabilityAIAdapter } from '../clients/stability/stabilityAIAdapter';
import { UUID_KEY } from '../../test/clientTestSupport';

const ENDPOINT = 'ep-20250101000000-abcde';
let warnings: string[];

beforeEach(() => {
  warnings = [];
  for (const channel of ['log', 'info', 'error'] as const) vi.spyOn(console, channel).mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation((...args: unknown[]) => {
    warnings.push(args.map(String).join(' '));
  });
  useArkEndpointStore.getState().setArkImageEndpointId(ENDPOINT);
});

afterEach(() => {
  useArkEndpointStore.getState().setArkImageEndpointId('');
});

/** A stand-in client of a later service, to show how clients join the registry. */
class FakeClient implements GeneratorClient {
  constructor(
    readonly config: unknown,
    private readonly answer: GenerationResult | Record<string, unknown> = { taskId: '', status: 'completed', resultUrl: 'u' },
  ) {}
  getProviderName() {
    return 'fake';
  }
  async generateImage() {
    return this.answer as GenerationResult;
  }
  async generateVideo() {
    return this.answer as GenerationResult;
  }
}

function withBuilder(id: string, build: (config: unknown) => GeneratorClient, run: () => Promise<void>) {
  const saved = generatorBuilders[id];
  registerGeneratorBuilder(id, { build });
  return run().finally(() => {
    generatorBuilders[id] = saved;
  });
}

describe('getGenerator', () => {
  it.each([
    { name: 'doubao key text', provider: 'doubao', keys: { doubao: UUID_KEY }, kind: DoubaoGenerator, model: ENDPOINT },
    { name: 'doubao key stored under doubao-video', provider: 'doubao', keys: { 'doubao-video': UUID_KEY }, kind: DoubaoGenerator, model: ENDPOINT },
    { name: 'doubao-video provider with a doubao key', provider: 'doubao-video', keys: { doubao: UUID_KEY }, kind: DoubaoGenerator, model: ENDPOINT },
    { name: 'bytedance maps to doubao', provider: 'bytedance', keys: { doubao: UUID_KEY }, kind: DoubaoGenerator, model: ENDPOINT },
    {
      name: 'doubao record with a Seedance model',
      provider: 'doubao',
      keys: { doubao: { apiKey: UUID_KEY, modelId: 'doubao-seedance-1-5-pro-251215' } },
      kind: DoubaoVideoAdapter,
      model: 'doubao-seedance-1-5-pro-251215',
    },
    { name: 'doubao record with an image model', provider: 'doubao', keys: { doubao: { apiKey: UUID_KEY, modelId: 'seedream-x' } }, kind: DoubaoGenerator, model: 'seedream-x' },
    { name: 'doubao record with only a pair', provider: 'doubao', keys: { doubao: { accessKey: 'a', secretKey: 's' } }, kind: DoubaoVideoAdapter, model: 'doubao-seedance-1-5-pro-251215' },
    { name: 'huawei key text', provider: 'huawei', keys: { huawei: 'maas' }, kind: HuaweiVideoAdapter, model: 'Wan2.2-T2V-A14B' },
    { name: 'huaweiVideo record with a model', provider: 'huaweiVideo', keys: { huawei_video: { apiKey: 'maas', modelId: 'Wan-x' } }, kind: HuaweiVideoAdapter, model: 'Wan-x' },
  ])('$name', ({ provider, keys, kind, model }) => {
    const client = getGenerator(provider, keys) as { modelId?: string } | null;
    expect(client).toBeInstanceOf(kind);
    expect(client?.modelId).toBe(model);
  });

  it.each([
    { name: 'no configuration', provider: 'kling', keys: {}, warning: 'API configuration not found for provider: kling (kling)' },
    { name: 'runway is never offered', provider: 'runway', keys: { runway: 'rk' }, warning: 'Unknown provider: runway' },
    { name: 'midjourney is never offered', provider: 'midjourney', keys: { midjourney: { apiKey: 'mk' } }, warning: 'Unknown provider: midjourney' },
    { name: 'stable diffusion has no client', provider: 'stableDiffusion', keys: { stable_diffusion: 'k' }, warning: 'Unknown provider: stableDiffusion' },
    { name: 'hailuo has no client', provider: 'hailuo', keys: { hailuo: 'k' }, warning: 'Unknown provider: hailuo' },
    { name: 'doubao record without keys', provider: 'doubao', keys: { doubao: { baseUrl: 'x' } }, warning: 'Invalid Doubao config format for provider: doubao' },
    { name: 'huawei record without a key', provider: 'huawei', keys: { huawei: { modelId: 'm' } }, warning: 'Invalid Huawei config format for provider: huawei' },
    { name: 'a prototype name is no provider', provider: '__proto__', keys: {}, warning: 'Unknown provider: __proto__' },
  ])('$name gives nothing', ({ provider, keys, warning }) => {
    expect(getGenerator(provider, keys)).toBeNull();
    expect(warnings.join('\n')).toContain(warning);
  });

  it('a Kling pair builds the Kling client and never reaches the ARK roads', () => {
    const client = getGenerator('kling', { kling: { accessKey: 'ka', secretKey: 'ks' } }) as KlingAdapter;
    expect(client).toBeInstanceOf(KlingAdapter);
    expect(client.isAvailable()).toBe(true);
    expect([client.apiKey, client.accessKey, client.secretKey]).toEqual(['', undefined, undefined]);
  });

  it.each([
    ['kling', { kling: { accessKey: 'a', secretKey: 's' } }, KlingAdapter],
    ['jimeng', { jimeng: { ak: 'a', sk: 's' } }, JimengAdapter],
    ['openaiSora', { openai_sora: 'k' }, OpenAISoraAdapter],
    ['stabilityAI', { stability_ai: { apiKey: 'k' } }, StabilityAIAdapter],
    ['pikaLabs', { pika_labs: 'k' }, PikaLabsAdapter],
    ['lumaAI', { luma_ai: 'k' }, LumaAIAdapter],
    ['haiperAI', { haiper_ai: 'k' }, HaiperAIAdapter],
    ['minimaxVideo', { minimax: 'k' }, MinimaxVideoAdapter],
    ['adobeFirefly', { adobe_firefly: { accessKey: 'id', secretKey: 'secret' } }, AdobeFireflyAdapter],
    ['leonardoAI', { leonardo_ai: 'k' }, LeonardoAIAdapter],
    ['ideogram', { ideogram: 'k' }, IdeogramAdapter],
    ['recraftAI', { recraft_ai: 'k' }, RecraftAIAdapter],
  ] as const)('%s builds its own client', (provider, keys, type) => {
    expect(getGenerator(provider, keys)).toBeInstanceOf(type);
  });

  it('a changed service address is taken; the key view\'s default address leaves the client\'s own base', () => {
    const local = getGenerator('lumaAI', { luma_ai: { apiKey: 'k', customBaseUrl: 'http://127.0.0.1:9/luma/' } }) as LumaAIAdapter;
    expect(local.baseUrl).toBe('http://127.0.0.1:9/luma');
    // Cards saved with an earlier catalog's address keep following the client's own (current) base.
    const kept = getGenerator('kling', { kling: { accessKey: 'a', secretKey: 's', customBaseUrl: 'https://api.klingai.com' } }) as KlingAdapter;
    expect(kept.baseUrl).toBe('https://api-beijing.klingai.com');
    const minimax = getGenerator('minimax', { minimax: { apiKey: 'k', baseUrl: 'https://api.minimax.chat/v1' } }) as MinimaxVideoAdapter;
    expect(minimax.baseUrl).toBe('https://api.minimaxi.com');
    const own = getGenerator('minimax', { minimax: { apiKey: 'k', baseUrl: 'https://mm.example.com/v1/' } }) as MinimaxVideoAdapter;
    expect(own.baseUrl).toBe('https://mm.example.com');
    const modelArts = getGenerator('huawei', { huawei: { apiKey: 'k', customBaseUrl: 'http://127.0.0.1:9/modelarts/v1' } }) as HuaweiVideoAdapter;
    expect(modelArts.baseUrl).toBe('http://127.0.0.1:9/modelarts/v1');
  });

  it('Jimeng takes its pair from a record, or from a key text written as AK:SK', () => {
    const pairOf = (keys: Record<string, unknown>) => (getGenerator('jimeng', keys) as JimengAdapter | null)?.isAvailable();
    expect(pairOf({ jimeng: { accessKey: 'a', secretKey: 's' } })).toBe(true);
    expect(pairOf({ jimeng: { apiKey: 'ak-1:sk-2' } })).toBe(true);
    expect(pairOf({ jimeng: { apiKey: 'no-colon' } })).toBe(false);
    expect(getGenerator('jimeng', { jimeng: 'ak:sk' })).toBeNull();
    expect(warnings.join('\n')).toContain('Invalid Jimeng config format for provider: jimeng');
  });

  it('a later client joins through its builder row, with its config normalised', async () => {
    let seen: unknown;
    await withBuilder('kling', (config) => ((seen = config), new FakeClient(config)), async () => {
      expect(getGenerator('kling', { kling: { accessKey: 'ka', secretKey: 'ks' } })).toBeInstanceOf(FakeClient);
      expect(seen).toEqual({ access_key: 'ka', secret_key: 'ks' });
    });
    await withBuilder('luma_ai', (config) => new FakeClient(config), async () => {
      expect((getGenerator('lumaAI', { luma_ai: { apiKey: 'lk' } }) as FakeClient).config).toBe('lk');
      expect(getGenerator('lumaAI', { luma_ai: { other: 1 } })).toBeNull();
      expect(warnings.join('\n')).toContain('Invalid Luma AI config format for provider: lumaAI');
    });
  });

  it('logs ids only, never a key', () => {
    const lines: string[] = [];
    vi.mocked(console.info).mockImplementation((...args: unknown[]) => lines.push(JSON.stringify(args)));
    getGenerator('doubao', { doubao: { apiKey: UUID_KEY }, kling: { accessKey: 'ka-secret', secretKey: 'ks-secret' } });
    expect(lines.join('\n')).toContain('doubao');
    expect(lines.join('\n')).not.toMatch(new RegExp(`${UUID_KEY}|ka-secret|ks-secret`));
  });
});

describe('generateImage', () => {
  it('submits, polls and marks the provider connected', async () => {
    vi.spyOn(DoubaoGenerator.prototype, 'generateImage').mockResolvedValue({ taskId: 'img-1', status: 'pending' });
    const poll = vi.spyOn(DoubaoGenerator.prototype, 'pollTaskStatus').mockImplementation(async (taskId, onProgress) => {
      onProgress?.(40);
      return { taskId, status: 'completed', resultUrl: 'https://img' };
    });
    const progress: number[] = [];
    const result = await generateImage({ modelProvider: 'doubao', prompt: 'p' }, { doubao: UUID_KEY }, (value) => progress.push(value));
    expect(result).toEqual({ taskId: 'img-1', status: 'completed', resultUrl: 'https://img' });
    expect(poll).toHaveBeenCalledWith('img-1', expect.any(Function));
    expect(progress).toEqual([40]);
    expect(connectionStatusService.getConnectionStatus('doubao')?.status).toBe('connected');
  });

  it.each([
    { name: 'Kling without its pair', provider: 'kling', keys: {}, error: '请先配置API Key' },
    { name: 'Luma with only a MiniMax key', provider: 'lumaAI', keys: { minimax: 'mm' }, error: '请先配置API Key' },
    { name: 'MiniMax without its key', provider: 'minimax', keys: { doubao: UUID_KEY }, error: '请先配置API Key' },
    { name: 'Luma with a record that holds no key', provider: 'lumaAI', keys: { luma_ai: { other: 1 } }, error: '请先配置API Key' },
    { name: 'Seedream without its key', provider: 'seedream', keys: { minimax: 'mm' }, error: '请先配置Seedream API密钥（在设置面板中添加）' },
    { name: 'runway, which has no client, even with a key', provider: 'runway', keys: { runway: 'rk', minimax: 'mm' }, error: 'No generator available for runway' },
    { name: 'midjourney, which has no client', provider: 'midjourney', keys: {}, error: 'No generator available for midjourney' },
  ])('$name: fails with that provider\'s reason, sends nothing, never switches provider', async ({ provider, keys, error }) => {
    const minimax = vi.spyOn(MinimaxVideoAdapter.prototype, 'generateImage');
    const result = await generateImage({ modelProvider: provider, prompt: 'p', referenceImage: 'https://ref.png' }, keys);
    expect(result).toEqual({ taskId: '', status: 'failed', error });
    expect(minimax).not.toHaveBeenCalled();
    expect(connectionStatusService.getConnectionStatus(provider)).toMatchObject({ status: 'error', error });
  });

  it('a video of a provider without its key fails with the key text too', async () => {
    expect(await generateVideo({ modelProvider: 'doubao', modelId: 'doubao-seedance-1-5-pro-251215' }, { kling: { accessKey: 'a', secretKey: 'b' } })).toEqual({
      taskId: '',
      status: 'failed',
      error: '请先配置API Key',
    });
  });

  it('a pending answer of a client whose status read gives the result is followed to its end', async () => {
    vi.spyOn(LumaAIAdapter.prototype, 'generateVideo').mockResolvedValue({ taskId: 'l-1', status: 'pending' });
    const poll = vi.spyOn(LumaAIAdapter.prototype, 'pollTaskStatus').mockResolvedValue({ taskId: 'l-1', status: 'completed', resultUrl: 'https://v.mp4' });
    const onProgress = vi.fn();
    expect(await generateVideo({ modelProvider: 'lumaAI' }, { luma_ai: 'k' }, onProgress)).toEqual({ taskId: 'l-1', status: 'completed', resultUrl: 'https://v.mp4' });
    expect(poll).toHaveBeenCalledWith('l-1', onProgress);
  });

  it('a Kling pending answer is followed: its status read names the result', async () => {
    vi.spyOn(KlingAdapter.prototype, 'generateImage').mockResolvedValue({ taskId: 'k-1', status: 'pending' });
    const poll = vi.spyOn(KlingAdapter.prototype, 'pollTaskStatus').mockResolvedValue({ taskId: 'k-1', status: 'completed', resultUrl: 'https://k.png' });
    expect(await generateImage({ modelProvider: 'kling' }, { kling: { accessKey: 'a', secretKey: 's' } })).toEqual({ taskId: 'k-1', status: 'completed', resultUrl: 'https://k.png' });
    expect(poll).toHaveBeenCalledWith('k-1', undefined);
  });

  it('a Seedream answer is read as a result', async () => {
    await withBuilder('seedream', (config) => new FakeClient(config, { status: 'completed', imageUrl: 'https://seed.png' }), async () => {
      expect(await generateImage({ modelProvider: 'seedream' }, { seedream: { apiKey: 'sk' } })).toMatchObject({
        status: 'completed',
        resultUrl: 'https://seed.png',
      });
    });
  });

  it('a pending answer of a client that does not poll is answered unchanged', async () => {
    await withBuilder('kling', (config) => new FakeClient(config, { taskId: 'k1', status: 'pending' }), async () => {
      expect(await generateVideo({ modelProvider: 'kling' }, { kling: { accessKey: 'a', secretKey: 'b' } })).toEqual({ taskId: 'k1', status: 'pending' });
    });
  });

  it('a client that throws becomes a failed result', async () => {
    vi.spyOn(DoubaoGenerator.prototype, 'generateImage').mockRejectedValue(new Error('kaboom'));
    expect(await generateImage({ modelProvider: 'doubao' }, { doubao: 'k' })).toEqual({ taskId: '', status: 'failed', error: 'kaboom' });
    expect(connectionStatusService.getConnectionStatus('doubao')).toMatchObject({ status: 'error', error: 'kaboom' });
  });
});

describe('generateVideo', () => {
  function captureClient() {
    const built: Array<{ modelId?: string }> = [];
    for (const kind of [DoubaoGenerator, DoubaoVideoAdapter]) {
      vi.spyOn(kind.prototype, 'generateVideo').mockImplementation(async function (this: { modelId?: string }) {
        built.push(this);
        return { taskId: '', status: 'failed', error: 'stop' };
      });
    }
    return built;
  }

  it.each([
    { name: 'Seedance model with the key under doubao-video', params: { modelProvider: 'doubao', modelId: 'doubao-seedance-1-5-pro-251215' }, keys: { 'doubao-video': UUID_KEY }, kind: DoubaoVideoAdapter, model: 'doubao-seedance-1-5-pro-251215' },
    { name: 'Seedance model with a pair', params: { modelProvider: 'doubao-video', modelId: 'Seedance-x' }, keys: { doubao: { accessKey: 'a', secretKey: 's' } }, kind: DoubaoVideoAdapter, model: 'Seedance-x' },
    { name: 'a model without a video word', params: { modelProvider: 'doubao', modelId: 'seedream-4' }, keys: { doubao: UUID_KEY }, kind: DoubaoGenerator, model: ENDPOINT },
  ])('$name', async ({ params, keys, kind, model }) => {
    const built = captureClient();
    await generateVideo(params as GenerationParams, keys);
    expect(built).toHaveLength(1);
    expect(built[0]).toBeInstanceOf(kind);
    expect(built[0].modelId).toBe(model);
  });

  it.each(['runway', 'midjourney'])('%s answers "No generator available"', async (provider) => {
    const result = await generateVideo({ modelProvider: provider, modelId: 'gen-3' }, { [provider]: 'k', doubao: UUID_KEY });
    expect(result).toEqual({ taskId: '', status: 'failed', error: `No generator available for ${provider}` });
  });

  it('a poll that fails marks the provider error', async () => {
    vi.spyOn(DoubaoVideoAdapter.prototype, 'generateVideo').mockResolvedValue({ taskId: 'v1', status: 'pending' });
    vi.spyOn(DoubaoVideoAdapter.prototype, 'pollTaskStatus').mockResolvedValue({ taskId: 'v1', status: 'failed', error: '任务超时' });
    const result = await generateVideo({ modelProvider: 'doubao', modelId: 'doubao-seedance-1-5-pro-251215' }, { doubao: UUID_KEY });
    expect(result).toEqual({ taskId: 'v1', status: 'failed', error: '任务超时' });
    expect(connectionStatusService.getConnectionStatus('doubao')).toMatchObject({ status: 'error', error: '任务超时' });
  });
});

describe('ConnectionStatusService', () => {
  it('starts with the known generators disconnected and adds reported ones', () => {
    const listener = vi.fn();
    const unsubscribe = connectionStatusService.addListener(listener);
    expect(connectionStatusService.getAllConnectionStatuses().seedream.status).toBeDefined();
    const before = Date.now();
    connectionStatusService.updateConnectionStatus('minimaxVideo', { status: 'error', error: 'bad' });
    const record = connectionStatusService.getConnectionStatus('minimaxVideo')!;
    expect(record).toMatchObject({ provider: 'minimaxVideo', status: 'error', error: 'bad' });
    expect(record.lastChecked.getTime()).toBeGreaterThanOrEqual(before);
    expect(listener).toHaveBeenCalledWith(expect.objectContaining({ minimaxVideo: expect.objectContaining({ status: 'error' }) }));
    unsubscribe();
    connectionStatusService.updateConnectionStatus('minimaxVideo', { status: 'connected' });
    expect(listener).toHaveBeenCalledTimes(1);
  });
});
