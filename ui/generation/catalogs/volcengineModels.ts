// The models the Volcengine services list today, with what each takes.
// ARK (read 2026-12-18): "图片生成 API" https://www.volcengine.com/docs/82379/1541523 (Seedream sizes:
// presets or WxH within the model's total pixel range, ratio 1/16 to 16; Seedream 5.0 Pro takes
// 1K, 1.5K or 2K, between 921600 and 4624220 pixels, and makes no groups, per its tutorial
// "Doubao Seedream 5.0 pro 教程"), "创建视频生成任务" https://www.volcengine.com/docs/82379/1520757
// (Seedance durations, resolutions, ratios; Seedance 2.0 and 2.0 Fast take 4 to 15 seconds and
// make sound), and the model ids of the ARK SDKs' examples (github.com/volcengine/ark-runtime-go).
// Jimeng (read 2026-12-18): "即梦AI-图片生成4.0" and "即梦AI-视频生成3.0 Pro",
// https://www.volcengine.com/docs/85621 (req_key values).

export interface SeedreamModel {
  id: string;
  name: string;
  /** The presets `size` takes, smallest first. */
  presets: readonly string[];
  minPixels: number;
  maxPixels: number;
  /** Takes `sequential_image_generation` (a group of related pictures). */
  groups: boolean;
}

export interface SeedanceModel {
  id: string;
  name: string;
  minDuration: number;
  maxDuration: number;
  /** Takes `generate_audio`. */
  audio: boolean;
}

const MAX_PIXELS = 4096 * 4096;

export const SEEDREAM_MODELS: readonly SeedreamModel[] = [
  { id: 'doubao-seedream-5-0-260128', name: 'Seedream 5.0', presets: ['2K', '3K', '4K'], minPixels: 2560 * 1440, maxPixels: MAX_PIXELS, groups: true },
  { id: 'doubao-seedream-4-5-251128', name: 'Seedream 4.5', presets: ['2K', '4K'], minPixels: 2560 * 1440, maxPixels: MAX_PIXELS, groups: true },
  { id: 'doubao-seedream-4-0-250828', name: 'Seedream 4.0', presets: ['1K', '2K', '4K'], minPixels: 1280 * 720, maxPixels: MAX_PIXELS, groups: true },
  { id: 'doubao-seedream-5-0-pro-260628', name: 'Seedream 5.0 Pro', presets: ['1K', '1.5K', '2K'], minPixels: 1280 * 720, maxPixels: 4624220, groups: false },
];

export const SEEDANCE_MODELS: readonly SeedanceModel[] = [
  { id: 'doubao-seedance-1-5-pro-251215', name: 'Seedance 1.5 Pro', minDuration: 4, maxDuration: 12, audio: true },
  { id: 'doubao-seedance-1-0-pro-250528', name: 'Seedance 1.0 Pro', minDuration: 2, maxDuration: 12, audio: false },
  { id: 'doubao-seedance-1-0-pro-fast-251015', name: 'Seedance 1.0 Pro Fast', minDuration: 2, maxDuration: 12, audio: false },
  { id: 'doubao-seedance-2-0-260128', name: 'Seedance 2.0', minDuration: 4, maxDuration: 15, audio: true },
  { id: 'doubao-seedance-2-0-fast-260128', name: 'Seedance 2.0 Fast', minDuration: 4, maxDuration: 15, audio: true },
];

export const DEFAULT_SEEDREAM_MODEL_ID = 'doubao-seedream-5-0-260128';
export const DEFAULT_SEEDANCE_MODEL_ID = 'doubao-seedance-1-5-pro-251215';

/** A user's own endpoint: the model behind it is not known, so the service decides what it takes. */
export function isArkEndpointId(id: string): boolean {
  return id.startsWith('ep-');
}

export function seedreamModel(id: string): SeedreamModel | undefined {
  return SEEDREAM_MODELS.find((model) => model.id === id);
}

export function seedanceModel(id: string): SeedanceModel | undefined {
  return SEEDANCE_MODELS.find((model) => model.id === id);
}

/** Model ids ARK served once and lists no more, with what replaced them. */
export const RETIRED_ARK_MODELS: Readonly<Record<string, string>> = {
  'doubao-seedream-5-0': DEFAULT_SEEDREAM_MODEL_ID,
  'doubao-seedream-5-0-lite': DEFAULT_SEEDREAM_MODEL_ID,
  'doubao-seedream-5-0-pro': DEFAULT_SEEDREAM_MODEL_ID,
  'seedream-pro': DEFAULT_SEEDREAM_MODEL_ID,
  'seedream-v3': DEFAULT_SEEDREAM_MODEL_ID,
  'Doubao-Seedance-1.5-pro-251215': DEFAULT_SEEDANCE_MODEL_ID,
};

export interface JimengModel {
  /** The req_key of the service. */
  id: string;
  name: string;
  kind: 'image' | 'video';
}

export const JIMENG_MODELS: readonly JimengModel[] = [
  { id: 'jimeng_t2i_v40', name: '即梦 4.0', kind: 'image' },
  { id: 'jimeng_ti2v_v30_pro', name: '即梦视频 3.0 Pro', kind: 'video' },
];
