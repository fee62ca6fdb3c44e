import { getArkImageEndpointId } from './arkEndpoint';
import { ARK_API_BASE, JIMENG_API_BASE, STABLE_DIFFUSION_LOCAL_BASE } from './serviceBases';
import { JIMENG_MODELS, SEEDANCE_MODELS, SEEDREAM_MODELS } from './volcengineModels';
import { JIMENG_PAIR_PLACEHOLDER } from './providerSettingsCatalog';

export type ProviderAuthType = 'bearer' | 'ak-sk' | 'api-key';

export interface ProviderModelEntry {
  id: string;
  name: string;
  description: string;
  version?: string;
  maxDuration?: number;
  maxResolution?: string;
  supportedAspectRatios?: string[];
  defaultParams: Record<string, unknown>;
}

export interface ProviderFeatures {
  imageGeneration: boolean;
  videoGeneration: boolean;
  textToImage: boolean;
  imageToImage: boolean;
  imageToVideo: boolean;
  textToVideo: boolean;
}

export interface ProviderCatalogEntry {
  name: string;
  description: string;
  baseUrl: string;
  authType: ProviderAuthType;
  /** The models the key view offers, in order; the first is the default selection. */
  readonly models: ProviderModelEntry[];
  officialDocsUrl: string;
  features: ProviderFeatures;
  /** How the one key field reads when it holds something other than an API key. */
  keyField?: { label: string; placeholder: string };
  /** The names of the two keys of an "ak-sk" provider, where the service calls them otherwise. */
  keyLabels?: { access: string; secret: string };
}

/** Stands in a model list for the user's own ARK image endpoint; dropped while none is set. */
interface EndpointRow {
  endpoint: true;
  model: Omit<ProviderModelEntry, 'id'>;
}

type ModelRow = ProviderModelEntry | EndpointRow;

const ARK_DOCS = 'https://www.volcengine.com/docs/82379';
const ratiosWide = ['1:1', '16:9', '9:16', '4:3', '3:4'];
const ratiosVideo = ['16:9', '9:16', '1:1'];
const stabilityRatios = ['1:1', '16:9', '9:16', '21:9', '9:21', '3:2', '2:3', '5:4', '4:5'];

function features(flags: string): ProviderFeatures {
  const [i, v, t2i, i2i, i2v, t2v] = flags.split('').map((c) => c === 'y');
  return {
    imageGeneration: i,
    videoGeneration: v,
    textToImage: t2i,
    imageToImage: i2i,
    imageToVideo: i2v,
    textToVideo: t2v,
  };
}

function resolveModels(rows: readonly ModelRow[]): ProviderModelEntry[] {
  const endpointId = getArkImageEndpointId();
  const models: ProviderModelEntry[] = [];
  for (const row of rows) {
    const model = 'endpoint' in row ? (endpointId ? { id: endpointId, ...row.model } : null) : row;
    if (model) models.push(structuredClone(model));
  }
  return models;
}

function entry(base: Omit<ProviderCatalogEntry, 'models'>, rows: ModelRow[]): ProviderCatalogEntry {
  const result = { ...base, features: Object.freeze(base.features) } as ProviderCatalogEntry;
  // A fresh list per read: it follows the endpoint setting and callers cannot change the catalog.
  Object.defineProperty(result, 'models', { get: () => resolveModels(rows), enumerable: true });
  return Object.freeze(result);
}

/** The user's own ARK image endpoint, listed first while one is set. */
const seedreamEndpoint: EndpointRow['model'] = {
  name: 'Seedream 5.0 轻量',
  description: '快速图片生成 (推荐)',
  version: '5.0',
  defaultParams: { quality: 'standard', aspectRatio: '1:1' },
};

const seedanceDefaults = { duration: 5, watermark: false };

/** Catalog rows of the ARK and Jimeng models the services list today (volcengineModels.ts names the source). */
const seedreamRows: ModelRow[] = SEEDREAM_MODELS.map((model) => ({
  id: model.id,
  name: model.name,
  description: '图片生成',
  maxResolution: '4096x4096',
  supportedAspectRatios: ratiosWide,
  defaultParams: { aspectRatio: '1:1' },
}));
const seedanceRows: ModelRow[] = SEEDANCE_MODELS.map((model) => ({
  id: model.id,
  name: model.name,
  description: '视频生成',
  maxResolution: '1080p',
  maxDuration: model.maxDuration,
  supportedAspectRatios: ratiosVideo,
  defaultParams: { ...seedanceDefaults },
}));
const jimengRows: ModelRow[] = JIMENG_MODELS.map((model) => ({
  id: model.id,
  name: model.name,
  description: model.kind === 'image' ? '图片生成' : '视频生成',
  ...(model.kind === 'video' ? { maxResolution: '1080p', maxDuration: 10, supportedAspectRatios: ratiosVideo } : {}),
  defaultParams: {},
}));

/** The image and video providers whose keys the key view edits, in display order. */
export const ProviderCatalog: Readonly<Record<string, ProviderCatalogEntry>> = Object.freeze({
  doubao: entry(
    {
      name: '豆包AI',
      description: '字节跳动豆包大模型 (ARK API)',
      baseUrl: ARK_API_BASE,
      authType: 'bearer',
      officialDocsUrl: ARK_DOCS,
      features: features('yyyyyy'),
    },
    [{ endpoint: true, model: seedreamEndpoint }, ...seedreamRows, ...seedanceRows],
  ),
  kling: entry(
    {
      name: '可灵AI',
      description: '快手可灵视频生成',
      baseUrl: 'https://api-beijing.klingai.com',
      authType: 'ak-sk',
      officialDocsUrl: 'https://app.klingai.com/cn/dev/document-api',
      features: features('yynnyy'),
    },
    [
      { id: 'kling-v1', name: '可灵 V1.0', description: '标准视频生成', maxDuration: 10, defaultParams: { fps: 30, duration: 5 } },
      { id: 'kling-v1-5', name: '可灵 V1.5', description: '高质量视频生成', maxDuration: 15, defaultParams: { fps: 30, duration: 10 } },
    ],
  ),
  jimeng: entry(
    {
      name: '即梦AI',
      description: '即梦图片与视频生成 (火山引擎视觉智能 API)',
      baseUrl: JIMENG_API_BASE,
      authType: 'api-key',
      officialDocsUrl: 'https://www.volcengine.com/docs/85621',
      features: features('yyyyyy'),
      // One field holds the pair as "AK:SK": the host signs with it; it is sent to no service.
      keyField: { label: 'AK:SK', placeholder: JIMENG_PAIR_PLACEHOLDER },
    },
    jimengRows,
  ),
  midjourney: entry(
    {
      name: 'Midjourney',
      description: 'Midjourney图像生成',
      baseUrl: 'https://api.midjourney.com/v1',
      authType: 'api-key',
      officialDocsUrl: 'https://docs.midjourney.com',
      features: features('ynyynn'),
    },
    [
      { id: 'midjourney-v6', name: 'Midjourney V6', description: '最新版本的Midjourney模型', supportedAspectRatios: ratiosWide, defaultParams: { stylize: 100, quality: 1 } },
      { id: 'midjourney-v5', name: 'Midjourney V5.2', description: 'V5.2版本模型', supportedAspectRatios: ratiosWide, defaultParams: { stylize: 100, quality: 1 } },
    ],
  ),
  stableDiffusion: entry(
    {
      name: 'Stable Diffusion',
      description: '开源AI图像生成模型',
      baseUrl: STABLE_DIFFUSION_LOCAL_BASE,
      authType: 'api-key',
      officialDocsUrl: 'https://github.com/AUTOMATIC1111/stable-diffusion-webui/wiki/API',
      features: features('ynyynn'),
    },
    [
      { id: 'sd-xl', name: 'Stable Diffusion XL', description: '最新高质量模型', maxResolution: '1024x1024', supportedAspectRatios: ratiosWide, defaultParams: { steps: 30, cfgScale: 7 } },
      { id: 'sd-15', name: 'Stable Diffusion 1.5', description: '经典版本模型', maxResolution: '512x512', supportedAspectRatios: ratiosWide, defaultParams: { steps: 25, cfgScale: 7 } },
    ],
  ),
  seedream: entry(
    {
      name: '即梦AI',
      description: '即梦AI生成平台 (ARK API)',
      baseUrl: ARK_API_BASE,
      authType: 'bearer',
      officialDocsUrl: ARK_DOCS,
      features: features('ynyynn'),
    },
    seedreamRows,
  ),
  openaiSora: entry(
    {
      name: 'OpenAI Sora',
      description: 'OpenAI Sora视频生成',
      baseUrl: 'https://api.openai.com/v1',
      authType: 'bearer',
      officialDocsUrl: 'https://platform.openai.com/docs/guides/video-generation',
      // The same OpenAI key also makes pictures (gpt-image-1, https://platform.openai.com/docs/models, read 2026-12-18).
      features: features('yyynyy'),
    },
    // OpenAI shut its video API and the Sora models down on 2026-09-24: only its image model is offered.
    [{ id: 'gpt-image-1', name: 'GPT Image 1', description: 'OpenAI 图片生成模型', supportedAspectRatios: ['1:1', '3:2', '2:3'], defaultParams: {} }],
  ),
  lumaAI: entry(
    {
      name: 'Luma AI',
      description: 'Luma Dream Machine视频生成',
      baseUrl: 'https://api.lumalabs.ai/dream-machine/v1',
      authType: 'api-key',
      officialDocsUrl: 'https://docs.lumalabs.ai',
      features: features('nynnyy'),
    },
    [{ id: 'dream-machine', name: 'Dream Machine', description: '高质量图像到视频生成', maxDuration: 10, defaultParams: { fps: 24, duration: 5 } }],
  ),
  haiperAI: entry(
    {
      name: 'Haiper AI',
      description: 'Haiper视频生成',
      baseUrl: 'https://api.haiper.ai/v1',
      authType: 'api-key',
      officialDocsUrl: 'https://docs.haiper.ai',
      features: features('nynnyy'),
    },
    // Haiper closed its platform and API in 2025: no model to offer.
    [],
  ),
  pikaLabs: entry(
    {
      name: 'Pika Labs',
      description: 'Pika视频生成平台',
      baseUrl: 'https://api.pika.art/v1',
      authType: 'api-key',
      officialDocsUrl: 'https://pika.art',
      features: features('nynnyy'),
    },
    // Pika has no API of its own (only through fal.ai): no model to offer.
    [],
  ),
  minimax: entry(
    {
      name: 'MiniMax',
      description: 'MiniMax AI图片和视频生成',
      baseUrl: 'https://api.minimaxi.com',
      authType: 'bearer',
      officialDocsUrl: 'https://platform.minimaxi.com/document',
      features: features('yyyyyy'),
    },
    // Model ids from MiniMax's API reference (https://platform.minimax.io/docs/api-reference, read 2026-12-18).
    [
      { id: 'image-01', name: 'Image-01', description: '最新高质量图片生成模型', supportedAspectRatios: ['1:1', '3:4', '4:3', '16:9', '9:16'], defaultParams: { n: 1, response_format: 'url' } },
      { id: 'MiniMax-Hailuo-02', name: 'Hailuo-02', description: '标准视频生成模型', maxDuration: 10, supportedAspectRatios: ratiosVideo, defaultParams: { duration: 6, resolution: '768P' } },
      { id: 'MiniMax-Hailuo-2.3', name: 'Hailuo-2.3', description: '高质量视频生成模型', maxDuration: 10, supportedAspectRatios: ratiosVideo, defaultParams: { duration: 6, resolution: '768P' } },
    ],
  ),
  adobeFirefly: entry(
    {
      name: 'Adobe Firefly',
      description: 'Adobe Firefly图片和视频生成',
      baseUrl: 'https://firefly-api.adobe.io',
      authType: 'ak-sk',
      officialDocsUrl: 'https://developer.adobe.com/firefly-services/docs/firefly-api/',
      features: features('yyyyyy'),
      // An OAuth server-to-server credential of the Adobe Developer Console.
      keyLabels: { access: 'Client ID', secret: 'Client Secret' },
    },
    [{ id: 'image3', name: 'Firefly Image 3', description: '图片生成, 视频用 Firefly Video (video1_standard)', supportedAspectRatios: ['1:1', '4:3', '3:4', '16:9'], defaultParams: {} }],
  ),
  hailuo: entry(
    {
      name: 'Hailuo',
      description: '海螺AI视频生成',
      baseUrl: 'https://api.minimaxi.com',
      authType: 'api-key',
      officialDocsUrl: 'https://platform.minimaxi.com/document',
      features: features('yyynyy'),
    },
    [{ id: 'hailuo-video-2.3', name: 'Video-2.3', description: '海螺AI最新视频生成模型', maxDuration: 10, supportedAspectRatios: ratiosVideo, defaultParams: { fps: 24, duration: 6 } }],
  ),
  stabilityAI: entry(
    {
      name: 'Stability AI',
      description: 'Stability AI图片生成 (Stable Image)',
      baseUrl: 'https://api.stability.ai',
      authType: 'api-key',
      officialDocsUrl: 'https://platform.stability.ai/docs/api-reference',
      features: features('ynyynn'),
    },
    // The Stable Image services and SD 3.5 models of https://platform.stability.ai/docs/api-reference (read 2026-12-18).
    [
      { id: 'stable-image-core', name: 'Stable Image Core', description: '快速图片生成', supportedAspectRatios: stabilityRatios, defaultParams: {} },
      { id: 'stable-image-ultra', name: 'Stable Image Ultra', description: '最高质量图片生成', supportedAspectRatios: stabilityRatios, defaultParams: {} },
      { id: 'sd3.5-large', name: 'Stable Diffusion 3.5 Large', description: 'SD 3.5 大模型', supportedAspectRatios: stabilityRatios, defaultParams: {} },
    ],
  ),
  ideogram: entry(
    {
      name: 'Ideogram',
      description: 'Ideogram图片生成 (擅长文字)',
      baseUrl: 'https://api.ideogram.ai',
      authType: 'api-key',
      officialDocsUrl: 'https://developer.ideogram.ai/api-reference',
      features: features('ynyynn'),
    },
    // Ideogram 3.0, served at /v1/ideogram-v3 (https://developer.ideogram.ai/api-reference, read 2026-12-18).
    [{ id: 'V_3', name: 'Ideogram 3.0', description: '最新图片生成模型', defaultParams: {} }],
  ),
  leonardoAI: entry(
    {
      name: 'Leonardo AI',
      description: 'Leonardo AI图片生成',
      baseUrl: 'https://cloud.leonardo.ai/api/rest',
      authType: 'api-key',
      officialDocsUrl: 'https://docs.leonardo.ai/reference/creategeneration',
      features: features('ynyynn'),
    },
    // The platform model the client runs (https://docs.leonardo.ai, read 2026-12-18).
    [{ id: 'de7d3faf-762f-48e0-b3b7-9d0ac3a3fcf3', name: 'Leonardo Phoenix 1.0', description: '图片生成', defaultParams: {} }],
  ),
  recraftAI: entry(
    {
      name: 'Recraft AI',
      description: 'Recraft AI图片生成',
      baseUrl: 'https://external.api.recraft.ai/v1',
      authType: 'api-key',
      officialDocsUrl: 'https://www.recraft.ai/docs/api-reference/usage',
      features: features('ynyynn'),
    },
    // https://www.recraft.ai/docs/api-reference/usage (read 2026-12-18).
    [{ id: 'recraftv3', name: 'Recraft V3', description: '图片生成 (写实、插画、矢量风格)', defaultParams: {} }],
  ),
});

/** The key-catalog entry of a provider, or undefined for an id outside the catalog. */
export function getProviderCatalogEntry(id: string): ProviderCatalogEntry | undefined {
  return Object.hasOwn(ProviderCatalog, id) ? ProviderCatalog[id] : undefined;
}

/** The (id, entry) pairs in catalog order. */
export function listProviderCatalog(): Array<[string, ProviderCatalogEntry]> {
  return Object.entries(ProviderCatalog);
}
