// The ARK image generations request ("图片生成 API", https://www.volcengine.com/docs/82379/1541523,
// read 2026-12-18): POST /api/v3/images/generations with lowercase fields {model, prompt, size,
// seed, watermark, image, sequential_image_generation, response_format}; answered at once with
// data[].url (or b64_json), a slot that failed carrying its own error.
import { seedreamModel } from '../../catalogs/volcengineModels';
import { valueAt } from '../../../base/plainObject';

export const ARK_IMAGE_PATH = '/images/generations';

/** The 2K sizes of the reference's table, by picture ratio. */
const SIZES_2K: Readonly<Record<string, string>> = {
  '1:1': '2048x2048',
  '4:3': '2304x1728',
  '3:4': '1728x2304',
  '16:9': '2560x1440',
  '9:16': '1440x2560',
  '3:2': '2496x1664',
  '2:3': '1664x2496',
  '21:9': '3024x1296',
};

/** The size for a picture ratio: the reference's 2K size of that ratio, else "2K" (the model picks). */
export function sizeForRatio(ratio: string | undefined): string {
  return ratio && Object.hasOwn(SIZES_2K, ratio) ? SIZES_2K[ratio] : '2K';
}

/**
 * A "WxH" size moved into the model's total pixel range, keeping its ratio: the service
 * refuses sizes outside it (Seedream 4.5 and 5.0 start at 2560x1440). A preset the model
 * takes, or any size for the user's own endpoint, goes as it is.
 */
export function fitSize(modelId: string, size: string | undefined): string {
  const model = seedreamModel(modelId);
  if (!size) return '2K';
  if (!model) return size;
  if (model.presets.includes(size)) return size;
  const match = /^(\d+)\s*x\s*(\d+)$/i.exec(size);
  if (!match) return model.presets.includes('2K') ? '2K' : model.presets[0];
  const [width, height] = [Number(match[1]), Number(match[2])];
  const pixels = width * height;
  if (pixels >= model.minPixels && pixels <= model.maxPixels) return `${width}x${height}`;
  // Scale both sides by the same factor; the height then takes the whole number that keeps the bound.
  if (pixels < model.minPixels) {
    const scale = Math.sqrt(model.minPixels / pixels);
    const w = Math.ceil(width * scale);
    return `${w}x${Math.max(Math.ceil(model.minPixels / w), Math.round(height * scale))}`;
  }
  const scale = Math.sqrt(model.maxPixels / pixels);
  const w = Math.floor(width * scale);
  return `${w}x${Math.min(Math.floor(model.maxPixels / w), Math.round(height * scale))}`;
}

export interface ArkImageSettings {
  prompt: string;
  size: string;
  /** One picture, or several. */
  references?: string[];
  seed?: number;
  watermark?: boolean;
  /** Ask for a group of related pictures. */
  sequential?: boolean;
}

/** A model that makes no groups (Seedream 5.0 Pro) is not sent the group switch at all. */
export function makesGroups(modelId: string): boolean {
  return seedreamModel(modelId)?.groups ?? true;
}

export const noGroupsText = (modelId: string) => `${seedreamModel(modelId)?.name ?? modelId} 不支持序列生成（组图），请改选其他 Seedream 模型`;

export function arkImageBody(modelId: string, settings: ArkImageSettings): Record<string, unknown> {
  const body: Record<string, unknown> = { model: modelId, prompt: settings.prompt, size: settings.size };
  const references = settings.references?.filter((url) => url) ?? [];
  if (references.length === 1) body.image = references[0];
  else if (references.length > 1) body.image = references;
  if (typeof settings.seed === 'number' && Number.isInteger(settings.seed) && settings.seed >= 0) body.seed = settings.seed;
  if (typeof settings.watermark === 'boolean') body.watermark = settings.watermark;
  if (makesGroups(modelId)) body.sequential_image_generation = settings.sequential ? 'auto' : 'disabled';
  body.response_format = 'url';
  return body;
}

/** The pictures of an answer, in order; slots that failed are left out. */
export function arkImageUrls(answer: unknown): string[] {
  const data = valueAt(answer, 'data');
  if (!Array.isArray(data)) return [];
  return data.flatMap((item) => {
    const url = valueAt(item, 'url');
    if (typeof url === 'string' && url) return [url];
    const b64 = valueAt(item, 'b64_json');
    return typeof b64 === 'string' && b64 ? [`data:image/jpeg;base64,${b64}`] : [];
  });
}

/** Why an answer holds no picture: the first failed slot's message, when one says. */
export function arkImageFailure(answer: unknown): string | undefined {
  const data = valueAt(answer, 'data');
  if (!Array.isArray(data)) return undefined;
  for (const item of data) {
    const message = valueAt(item, 'error', 'message');
    if (typeof message === 'string' && message) return message;
  }
  return undefined;
}
