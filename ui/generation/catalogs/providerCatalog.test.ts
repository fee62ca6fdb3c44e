import { afterEach, describe, expect, it } from 'vitest';
import { ARK_ENDPOINT_FORMAT_ERROR, useArkEndpointStore } from './arkEndpoint';
import { getProviderCatalogEntry, listProviderCatalog, ProviderCatalog } from './providerCatalog';
import { defaultBaseUrlOf, getProviderInfo, ProviderSettingsCatalog } from './providerSettingsCatalog';
import { createDefaultProviderConfig, defaultProviderConfig } from './providerConfig';

const endpoint = 'ep-20250101123456-ab1c2';

afterEach(() => {
  useArkEndpointStore.getState().setArkImageEndpointId('');
  localStorage.clear();
});

describe('key catalog', () => {
  it('lists the providers in order with their auth types and features', () => {
    const rows = listProviderCatalog().map(([id, e]) => {
      const f = e.features;
      const flags = [f.imageGeneration, f.videoGeneration, f.textToImage, f.imageToImage, f.imageToVideo, f.textToVideo]
        .map((b) => (b ? 'y' : 'n'))
        .join('');
      return `${id} ${e.authType} ${flags} ${e.name}`;
    });
    expect(rows).toEqual([
      'doubao bearer yyyyyy 豆包AI',
      'kling ak-sk yynnyy 可灵AI',
      'jimeng api-key yyyyyy 即梦AI',
      'midjourney api-key ynyynn Midjourney',
      'stableDiffusion api-key ynyynn Stable Diffusion',
      'seedream bearer ynyynn 即梦AI',
      'openaiSora bearer yyynyy OpenAI Sora',
      'lumaAI api-key nynnyy Luma AI',
      'haiperAI api-key nynnyy Haiper AI',
      'pikaLabs api-key nynnyy Pika Labs',
      'minimax bearer yyyyyy MiniMax',
      'adobeFirefly ak-sk yyyyyy Adobe Firefly',
      'hailuo api-key yyynyy Hailuo',
      'stabilityAI api-key ynyynn Stability AI',
      'ideogram api-key ynyynn Ideogram',
      'leonardoAI api-key ynyynn Leonardo AI',
      'recraftAI api-key ynyynn Recraft AI',
    ]);
  });

  it('has no entry for ids of other vocabularies', () => {
    for (const id of ['doubao-video', 'huawei', 'toString', '__proto__']) {
      expect(getProviderCatalogEntry(id)).toBeUndefined();
    }
  });

  it('points the ARK providers at the ARK base, Jimeng at the visual API and the local service at port 7860', () => {
    for (const id of ['doubao', 'seedream']) expect(ProviderCatalog[id].baseUrl).toBe('https://ark.cn-beijing.volces.com/api/v3');
    expect(ProviderCatalog.jimeng.baseUrl).toBe('https://visual.volcengineapi.com');
    expect(new URL(ProviderCatalog.stableDiffusion.baseUrl)).toMatchObject({ protocol: 'http:', port: '7860' });
  });

  it('leaves the endpoint rows out while no endpoint is set', () => {
    // The model ids ARK and Jimeng list today (volcengineModels.ts names the source and date).
    expect(ProviderCatalog.doubao.models.map((m) => m.id)).toEqual([
      'doubao-seedream-5-0-260128',
      'doubao-seedream-4-5-251128',
      'doubao-seedream-4-0-250828',
      'doubao-seedream-5-0-pro-260628',
      'doubao-seedance-1-5-pro-251215',
      'doubao-seedance-1-0-pro-250528',
      'doubao-seedance-1-0-pro-fast-251015',
      'doubao-seedance-2-0-260128',
      'doubao-seedance-2-0-fast-260128',
    ]);
    expect(ProviderCatalog.jimeng.models.map((m) => m.id)).toEqual(['jimeng_t2i_v40', 'jimeng_ti2v_v30_pro']);
  });

  it('puts the endpoint first in doubao once set', () => {
    useArkEndpointStore.getState().setArkImageEndpointId(endpoint);
    const doubao = ProviderCatalog.doubao.models;
    expect(doubao).toHaveLength(10);
    expect(ProviderCatalog.jimeng.models).toHaveLength(2);
    expect(doubao[0]).toEqual({
      id: endpoint,
      name: 'Seedream 5.0 轻量',
      description: '快速图片生成 (推荐)',
      version: '5.0',
      defaultParams: { quality: 'standard', aspectRatio: '1:1' },
    });
  });

  it('hands out copies, so a caller cannot change the catalog', () => {
    ProviderCatalog.kling.models[0].defaultParams.fps = 1;
    expect(ProviderCatalog.kling.models[0].defaultParams).toEqual({ fps: 30, duration: 5 });
  });

  it('keeps the model rows of the other providers', () => {
    const ids = Object.fromEntries(listProviderCatalog().map(([id, e]) => [id, e.models.map((m) => m.id)]));
    expect(ids).toMatchObject({
      kling: ['kling-v1', 'kling-v1-5'],
      midjourney: ['midjourney-v6', 'midjourney-v5'],
      stableDiffusion: ['sd-xl', 'sd-15'],
      seedream: ['doubao-seedream-5-0-260128', 'doubao-seedream-4-5-251128', 'doubao-seedream-4-0-250828', 'doubao-seedream-5-0-pro-260628'],
      // Only the image model of a service whose video API is shut down.
      openaiSora: ['gpt-image-1'],
      lumaAI: ['dream-machine'],
      haiperAI: [],
      pikaLabs: [],
      minimax: ['image-01', 'MiniMax-Hailuo-02', 'MiniMax-Hailuo-2.3'],
      adobeFirefly: ['image3'],
      hailuo: ['hailuo-video-2.3'],
      stabilityAI: ['stable-image-core', 'stable-image-ultra', 'sd3.5-large'],
      ideogram: ['V_3'],
      leonardoAI: ['de7d3faf-762f-48e0-b3b7-9d0ac3a3fcf3'],
      recraftAI: ['recraftv3'],
    });
    expect(ProviderCatalog.adobeFirefly.keyLabels).toEqual({ access: 'Client ID', secret: 'Client Secret' });
    expect(ProviderCatalog.minimax.models[0].defaultParams).toEqual({ n: 1, response_format: 'url' });
  });
});

describe('ARK image endpoint setting', () => {
  it.each(['ep-2025010112345-ab1c2', 'ep-20250101123456-AB1C2', 'ep-20250101123456-ab1c', 'x-20250101123456-ab1c2', 'ep-20250101123456-ab1c2 x'])(
    'refuses %s and keeps the earlier value',
    (value) => {
      useArkEndpointStore.getState().setArkImageEndpointId(endpoint);
      expect(() => useArkEndpointStore.getState().setArkImageEndpointId(value)).toThrow(ARK_ENDPOINT_FORMAT_ERROR);
      expect(useArkEndpointStore.getState().arkImageEndpointId).toBe(endpoint);
    },
  );

  it('accepts the endpoint form (trimmed) and the empty text, and persists it', () => {
    useArkEndpointStore.getState().setArkImageEndpointId(`  ${endpoint} `);
    expect(useArkEndpointStore.getState().arkImageEndpointId).toBe(endpoint);
    expect(JSON.parse(localStorage.getItem('ark-image-endpoint')!).state).toEqual({ arkImageEndpointId: endpoint });
    useArkEndpointStore.getState().setArkImageEndpointId('');
    expect(useArkEndpointStore.getState().arkImageEndpointId).toBe('');
  });

  it('ignores a stored value that is not of the endpoint form', async () => {
    localStorage.setItem('ark-image-endpoint', JSON.stringify({ state: { arkImageEndpointId: 'not-an-endpoint' }, version: 0 }));
    await useArkEndpointStore.persist.rehydrate();
    expect(useArkEndpointStore.getState().arkImageEndpointId).toBe('');
    localStorage.setItem('ark-image-endpoint', JSON.stringify({ state: { arkImageEndpointId: endpoint }, version: 0 }));
    await useArkEndpointStore.persist.rehydrate();
    expect(useArkEndpointStore.getState().arkImageEndpointId).toBe(endpoint);
  });
});

describe('settings catalog', () => {
  it('lists twenty-seven providers in order', () => {
    expect(ProviderSettingsCatalog.map((p) => p.id)).toEqual([
      'doubao', 'seedream', 'kling', 'jimeng', 'doubao-video', 'stableDiffusion', 'midjourney', 'leonardoAI',
      'recraftAI', 'ideogram', 'stabilityAI', 'openai', 'anthropicClaude', 'googleGemini', 'baiduWenxin',
      'aliyunQwen', 'runway', 'pika', 'luma', 'haiper', 'minimax', 'hailuo', 'adobe', 'sora', 'flux', 'huawei',
      'huaweiVideo',
    ]);
  });

  // id: auth type, image, video, then each field as key:type:required
  const fieldRows: Array<[string, string]> = [
    ['doubao', 'bearer yy apiKey:password:y'],
    ['kling', 'aksk yy accessKey:text:y secretKey:password:y'],
    ['doubao-video', 'bearer ny apiKey:password:y'],
    ['stableDiffusion', 'bearer yn apiKey:password:n baseUrl:text:n'],
    ['stabilityAI', 'bearer yy apiKey:password:y'],
    ['baiduWenxin', 'aksk nn accessKey:text:y secretKey:password:y baseUrl:text:n'],
    ['aliyunQwen', 'bearer nn apiKey:password:y baseUrl:text:n'],
    ['minimax', 'bearer yy apiKey:password:y groupId:text:y'],
    ['hailuo', 'bearer yy apiKey:password:y'],
    ['huaweiVideo', 'bearer ny apiKey:password:y'],
  ];
  it.each(fieldRows)('%s has the form %s', (id, form) => {
    const info = getProviderInfo(id)!;
    const yn = (b: boolean) => (b ? 'y' : 'n');
    const fields = info.authFields.map((f) => `${f.key}:${f.type}:${yn(f.required)}`);
    expect([info.authType, yn(info.supportsImageGeneration) + yn(info.supportsVideoGeneration), ...fields].join(' ')).toBe(form);
  });

  it('uses a UUID-shaped hint for the three ARK providers, the pair\'s shape for Jimeng, and plain hints elsewhere', () => {
    for (const id of ['doubao', 'seedream', 'doubao-video']) {
      const placeholder = getProviderInfo(id)!.authFields[0].placeholder;
      expect(placeholder.endsWith('(UUID格式)')).toBe(true);
      expect(placeholder).not.toMatch(/[0-9a-f]{8}-[0-9a-f]{4}/);
    }
    expect(getProviderInfo('jimeng')!.authFields[0]).toMatchObject({ key: 'apiKey', label: 'AK:SK', placeholder: '火山引擎 AccessKeyID:SecretAccessKey' });
    expect(getProviderInfo('midjourney')!.authFields[0].placeholder).toBe('请输入API Key');
    expect(getProviderInfo('googleGemini')!.authFields[0].placeholder).toBe('请输入 Gemini API Key');
    expect(getProviderInfo('huawei')!.authFields[0].placeholder).toBe('请输入华为云 MAAS API Key');
  });

  it('has no entry for key-catalog-only ids', () => {
    for (const id of ['lumaAI', 'pikaLabs', 'haiperAI', 'openaiSora', 'adobeFirefly']) expect(getProviderInfo(id)).toBeUndefined();
  });

  it('takes the default base address from the base-URL placeholder', () => {
    expect(defaultBaseUrlOf('stableDiffusion')).toMatch(/^http:\/\/[^/]+:7860$/);
    expect(defaultBaseUrlOf('anthropicClaude')).toMatch(/^https:\/\//);
    expect(defaultBaseUrlOf('doubao')).toBe('');
  });

  it('cannot be changed by a caller', () => {
    expect(() => {
      (ProviderSettingsCatalog[0].authFields[0] as { label: string }).label = 'x';
    }).toThrow();
  });
});

describe('default provider configuration', () => {
  it('holds the documented defaults and hands out fresh copies', () => {
    const copy = createDefaultProviderConfig();
    expect(copy).toEqual({
      apiKey: '', accessKey: '', secretKey: '', baseUrl: '', model: '', version: '',
      temperature: 0.7, maxTokens: 2048, topP: 1, environment: 'production',
    });
    copy.apiKey = 'changed';
    expect(defaultProviderConfig.apiKey).toBe('');
    expect(createDefaultProviderConfig()).not.toBe(createDefaultProviderConfig());
  });
});
