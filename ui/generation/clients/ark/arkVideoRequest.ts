// The ARK video task request ("创建视频生成任务", https://www.volcengine.com/docs/82379/1520757, and
// the ARK SDK's CreateContentGenerationTaskRequest, github.com/volcengine/ark-runtime-go
// arkruntime/model/contentgeneration; read 2026-12-18): POST /api/v3/contents/generations/tasks
// {model, content: [{type "text", text} | {type "image_url", image_url {url}, role}], resolution,
// ratio, duration, seed, watermark, generate_audio}; read at GET .../tasks/{id}: status queued,
// running, succeeded, failed or cancelled, the video at content.video_url, a failure's reason at
// error.message.
import { isArkEndpointId, seedanceModel } from '../../catalogs/volcengineModels';
import type { GenerationParams } from '../generationTypes';

export const ARK_VIDEO_TASKS_PATH = '/contents/generations/tasks';

type Role = 'first_frame' | 'last_frame' | 'reference_image';
export type ArkContentItem = { type: 'text'; text: string } | { type: 'image_url'; image_url: { url: string }; role: Role };

const image = (url: string, role: Role): ArkContentItem => ({ type: 'image_url', image_url: { url }, role });

/** The content list of a task for the node's mode. */
export function arkVideoContent(params: GenerationParams): ArkContentItem[] {
  const mode = params.generationMode || 'text_to_video';
  const content: ArkContentItem[] = [];
  if (params.prompt) content.push({ type: 'text', text: params.prompt });
  if (mode === 'image_to_video') {
    const first = params.referenceImage || params.startImage;
    if (first) content.push(image(first, 'first_frame'));
  } else if (mode === 'first_last_frame') {
    if (params.startImage) content.push(image(params.startImage, 'first_frame'));
    if (params.endImage) content.push(image(params.endImage, 'last_frame'));
  } else if (mode === 'video_to_video') {
    for (const url of params.referenceImages ?? []) content.push(image(url, 'reference_image'));
  }
  if (content.length === 0) content.push({ type: 'text', text: '' });
  return content;
}

const RESOLUTIONS = new Set(['480p', '720p', '1080p']);
const RATIOS = new Set(['16:9', '4:3', '1:1', '3:4', '9:16', '21:9', 'adaptive']);

/**
 * The task's settings as top-level fields. A node's `resolution` may hold a ratio
 * ("16:9"): it is sent as the ratio then. Audio is asked only of models that make it.
 */
export function arkVideoSettings(modelId: string, params: GenerationParams): Record<string, unknown> {
  const settings: Record<string, unknown> = {};
  const resolution = params.resolution;
  if (resolution && RESOLUTIONS.has(resolution)) settings.resolution = resolution;
  const ratio = params.aspectRatio && RATIOS.has(params.aspectRatio) ? params.aspectRatio : resolution && RATIOS.has(resolution) ? resolution : undefined;
  if (ratio) settings.ratio = ratio;
  // Whole seconds; a node may hold the duration as text.
  const seconds = Number(params.duration);
  settings.duration = Number.isFinite(seconds) && seconds > 0 ? Math.round(seconds) : 5;
  if (typeof params.seed === 'number' && Number.isInteger(params.seed) && params.seed >= 0) settings.seed = params.seed;
  settings.watermark = true;
  const model = seedanceModel(modelId);
  if (typeof params.generateAudio === 'boolean' && (model ? model.audio : isArkEndpointId(modelId))) {
    settings.generate_audio = params.generateAudio;
  }
  return settings;
}

export function arkVideoBody(modelId: string, params: GenerationParams): Record<string, unknown> {
  return { model: modelId, content: arkVideoContent(params), ...arkVideoSettings(modelId, params) };
}
