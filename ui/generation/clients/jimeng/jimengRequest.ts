// Jimeng (即梦) on Volcengine's visual API, as "即梦AI-图片生成4.0" and "即梦AI-视频生成3.0 Pro"
// give it (https://www.volcengine.com/docs/85621, read 2026-12-18): POST
// ?Action=CVSync2AsyncSubmitTask&Version=2022-08-31 {req_key, prompt, ...} answered
// {code 10000, data {task_id}}; then ?Action=CVSync2AsyncGetResult&Version=2022-08-31
// {req_key, task_id, req_json} answered {code, data {status in_queue | generating | done |
// not_found | expired, image_urls | binary_data_base64 | video_url}}; a code other than 10000
// is a failure with its message. Every request is signed with the pair for cn-north-1 / cv.
import type { GenerationParams } from '../generationTypes';
import { valueAt } from '../../../base/plainObject';

export const JIMENG_SUBMIT = '?Action=CVSync2AsyncSubmitTask&Version=2022-08-31';
export const JIMENG_RESULT = '?Action=CVSync2AsyncGetResult&Version=2022-08-31';
export const JIMENG_IMAGE_KEY = 'jimeng_t2i_v40';
export const JIMENG_VIDEO_KEY = 'jimeng_ti2v_v30_pro';
export const JIMENG_SUCCESS = 10000;
export const NO_FIRST_LAST_FRAME = '即梦视频3.0 Pro 不支持首尾帧生成（仅文生视频与首帧图生视频）';

/** The reference's recommended 2K sizes, by picture ratio. */
const IMAGE_SIZES: Readonly<Record<string, [number, number]>> = {
  '1:1': [2048, 2048],
  '4:3': [2304, 1728],
  '3:4': [1728, 2304],
  '3:2': [2496, 1664],
  '2:3': [1664, 2496],
  '16:9': [2560, 1440],
  '9:16': [1440, 2560],
  '21:9': [3024, 1296],
};

const VIDEO_RATIOS = new Set(['16:9', '4:3', '1:1', '3:4', '9:16', '21:9']);

export function jimengImageBody(params: GenerationParams): Record<string, unknown> {
  const body: Record<string, unknown> = { req_key: JIMENG_IMAGE_KEY, prompt: params.prompt || '' };
  const mode = params.generationMode || 'text_to_image';
  if (mode === 'image_to_image' || mode === 'reference') {
    const references = params.referenceImage ? [params.referenceImage] : (params.referenceImages ?? []);
    if (references.length > 0) body.image_urls = references.slice(0, 10);
  }
  const size = params.aspectRatio && Object.hasOwn(IMAGE_SIZES, params.aspectRatio) ? IMAGE_SIZES[params.aspectRatio] : undefined;
  if (size) [body.width, body.height] = size;
  // One picture per run, as the node shows one.
  body.force_single = true;
  return body;
}

/** The video submission, or the reason the model cannot make it (then nothing is sent). */
export function jimengVideoBody(params: GenerationParams): Record<string, unknown> | { refusal: string } {
  const mode = params.generationMode || 'text_to_video';
  if (mode === 'first_last_frame') return { refusal: NO_FIRST_LAST_FRAME };
  const body: Record<string, unknown> = { req_key: JIMENG_VIDEO_KEY };
  if (params.prompt) body.prompt = params.prompt;
  if (mode === 'image_to_video') {
    const first = params.referenceImage || params.startImage;
    if (first) body.image_urls = [first];
  }
  if (typeof params.seed === 'number' && Number.isInteger(params.seed) && params.seed !== -1) body.seed = params.seed;
  // Five or ten seconds (a node may hold the duration as text).
  body.frames = Number(params.duration) >= 10 ? 241 : 121;
  const ratio = [params.aspectRatio, params.resolution].find((value) => value && VIDEO_RATIOS.has(value));
  if (ratio) body.aspect_ratio = ratio;
  return body;
}

export function jimengResultBody(reqKey: string, taskId: string): Record<string, unknown> {
  const body: Record<string, unknown> = { req_key: reqKey, task_id: taskId };
  // Pictures come back as links only when asked; videos always do.
  if (reqKey === JIMENG_IMAGE_KEY) body.req_json = JSON.stringify({ return_url: true });
  return body;
}

/** The result link of a finished read: the first picture or the video. */
export function jimengResultUrl(answer: unknown): string | undefined {
  const video = valueAt(answer, 'data', 'video_url');
  if (typeof video === 'string' && video) return video;
  const images = valueAt(answer, 'data', 'image_urls');
  if (Array.isArray(images) && typeof images[0] === 'string' && images[0]) return images[0];
  const base64 = valueAt(answer, 'data', 'binary_data_base64');
  if (Array.isArray(base64) && typeof base64[0] === 'string' && base64[0]) return `data:image/png;base64,${base64[0]}`;
  return undefined;
}
