// The Seedream node's settings: defaults, modes, sizes and ratios, and the edits of `config` and `params`.
import { useCanvasStore } from '../../../graph/canvasStore';
import type { NodeData } from '../../../base/graphTypes';
import { isRecord } from '../../../base/plainObject';
import { currentNodeData } from '../kit/nodeActions';

export type SeedreamMode = 'text_to_image' | 'single_image_to_image' | 'multi_image_to_image' | 'sequential';

export interface SeedreamConfig {
  modelProvider: string;
  size: string;
  aspectRatio: string;
  watermark: boolean;
  [field: string]: unknown;
}

/**
 * A reference picture: the key of its bytes in the picture store, or, in
 * graphs stored before pictures were kept apart, the picture itself as a data URL.
 */
export interface ReferencePicture {
  id: string;
  pictureKey?: string;
  url?: string;
}

export type ReferenceSource = Pick<ReferencePicture, 'pictureKey'> | Pick<ReferencePicture, 'url'>;

export interface SeedreamNodeParams {
  mode: string;
  prompt: string;
  negativePrompt: string;
  referenceImages: ReferencePicture[];
  seed: number;
  seedMode: string;
  cfgScale: number;
  steps: number;
  strength: number;
  numImages: number;
  [field: string]: unknown;
}

export const DEFAULT_NEGATIVE_PROMPT = '低质,模糊,变形,水印,文字,丑陋,畸变,多余肢体,过曝,欠曝';

export const defaultSeedreamConfig: Readonly<SeedreamConfig> = Object.freeze({
  modelProvider: 'doubao',
  size: '2048x2048',
  aspectRatio: '1:1',
  watermark: true,
});

export const defaultSeedreamParams: Readonly<SeedreamNodeParams> = Object.freeze({
  mode: 'text_to_image',
  prompt: '',
  negativePrompt: DEFAULT_NEGATIVE_PROMPT,
  referenceImages: [],
  seed: -1,
  seedMode: 'random',
  cfgScale: 7.5,
  steps: 25,
  strength: 0.6,
  numImages: 1,
});

export const seedreamModes: ReadonlyArray<{ value: SeedreamMode; icon: string; label: string; description: string; maxPictures: number }> = [
  { value: 'text_to_image', icon: '📝', label: '文生图', description: '通过文本提示词生成图像', maxPictures: 0 },
  { value: 'single_image_to_image', icon: '🖼️', label: '图生图', description: '结合参考图像进行风格迁移', maxPictures: 1 },
  { value: 'multi_image_to_image', icon: '🎨', label: '多图融合', description: '融合多张参考图像的风格特征', maxPictures: 6 },
  { value: 'sequential', icon: '🎬', label: '序列生成', description: '生成具有叙事连贯性的系列图像', maxPictures: 0 },
];

export const seedreamSizes: ReadonlyArray<{ label: string; width: number; height: number }> = [
  { label: '1:1 (1024×1024)', width: 1024, height: 1024 },
  { label: '16:9 (1920×1080)', width: 1920, height: 1080 },
  { label: '9:16 (1080×1920)', width: 1080, height: 1920 },
  { label: '4:3 (1440×1080)', width: 1440, height: 1080 },
  { label: '3:4 (1080×1440)', width: 1080, height: 1440 },
  { label: '2.35:1 (1920×816)', width: 1920, height: 816 },
  { label: '1:2.35 (816×1920)', width: 816, height: 1920 },
];

export const seedreamRatios = ['1:1', '16:9', '9:16', '4:3', '3:4', '2.35:1', '1:2.35'] as const;


export function modeOf(data: NodeData | undefined): string {
  return typeof data?.genMode === 'string' && data.genMode ? data.genMode : 'text_to_image';
}

/** Picture limit of a mode: one for the single mode, six otherwise. */
export function maxPicturesOf(mode: string): number {
  return mode === 'single_image_to_image' ? 1 : 6;
}

export function showsPictures(mode: string): boolean {
  return mode === 'single_image_to_image' || mode === 'multi_image_to_image';
}

/** The stored `config` as it is, or the defaults when there is none. */
export function configOf(data: NodeData | undefined): SeedreamConfig {
  return isRecord(data?.config) ? (data.config as SeedreamConfig) : { ...defaultSeedreamConfig };
}

export function paramsOf(data: NodeData | undefined): SeedreamNodeParams {
  const stored = isRecord(data?.params) ? data.params : {};
  const params = { ...defaultSeedreamParams, ...stored } as SeedreamNodeParams;
  if (!Array.isArray(params.referenceImages)) params.referenceImages = [];
  return params;
}

/** Writes are read against the store at the time of the edit, so nothing written meanwhile is lost. */
export function writeConfig(nodeId: string, change: Partial<SeedreamConfig>): void {
  const data = currentNodeData(nodeId);
  if (!data) return;
  useCanvasStore.getState().updateNodeData(nodeId, { config: { ...configOf(data), ...change } });
}

export function writeSeedreamParams(nodeId: string, change: Partial<SeedreamNodeParams>, extra: Record<string, unknown> = {}): void {
  const data = currentNodeData(nodeId);
  if (!data) return;
  useCanvasStore.getState().updateNodeData(nodeId, { ...extra, params: { ...paramsOf(data), ...change } });
}

export function chooseMode(nodeId: string, mode: SeedreamMode): void {
  writeSeedreamParams(nodeId, { mode }, { genMode: mode });
}

/** Adds a picture while the mode's list has room; answers whether it was added. */
export function addReferencePicture(nodeId: string, source: ReferenceSource): boolean {
  const data = currentNodeData(nodeId);
  if (!data) return false;
  const pictures = paramsOf(data).referenceImages;
  if (pictures.length >= maxPicturesOf(modeOf(data))) return false;
  writeSeedreamParams(nodeId, { referenceImages: [...pictures, { id: `img_${Date.now()}`, ...source }] });
  return true;
}

export function removeReferencePicture(nodeId: string, index: number): void {
  const data = currentNodeData(nodeId);
  if (!data) return;
  const pictures = paramsOf(data).referenceImages;
  writeSeedreamParams(nodeId, { referenceImages: pictures.filter((_, at) => at !== index) });
}

/** A whole number from 0 to 2147483646. */
export function randomSeed(): number {
  return Math.floor(Math.random() * 2147483647);
}
