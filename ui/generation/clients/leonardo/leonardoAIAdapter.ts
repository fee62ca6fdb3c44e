import { Logger } from '../../../base/logger';
import type { GenerationParams, GenerationResult, GenerationStatus, TaskStatusInfo } from '../generationTypes';
import { errorMessage } from '../generationTypes';
import { ServiceClient, referenceImageOf, usesReferenceImage } from '../serviceClient';
import { type StatusWords, basicStatusWords, failedStatusRead, firstTextOf, idOf, mapStatusWord, statusMessage, taskStatusInfo } from '../serviceStatus';
import { leonardoImageSize } from './leonardoSizes';

/** The REST root; the image API is under /v1 and the newer generations under /v2. */
export const LEONARDO_API_BASE = 'https://cloud.leonardo.ai/api/rest';
/** Leonardo Phoenix 1.0, a platform model the service lists today. */
export const LEONARDO_MODEL_ID = 'de7d3faf-762f-48e0-b3b7-9d0ac3a3fcf3';
/** Motion 1.0 (svd) was retired on 2026-06-17; the service names Hailuo 2.3 as its replacement. */
export const LEONARDO_VIDEO_MODEL = 'hailuo-2_3';
export const GENERATION_NOT_FOUND = 'Generation not found';
export const LEONARDO_NEEDS_UPLOAD = 'Leonardo 只接受先上传到 Leonardo 的参考图或首帧图片，本程序不上传图片；请去掉参考图后再运行';
const LOG = '[LeonardoAI]';

const leonardoWords: StatusWords = { ...basicStatusWords, complete: 'completed' };
const leonardoMessages = { complete: '生成完成' };

/**
 * Leonardo images and videos, after the public reference (read 2026-12-18):
 * https://docs.leonardo.ai/reference/creategeneration — POST /api/rest/v1/generations
 * {prompt, modelId, width, height (32-1536, multiples of 8), num_images, contrast, negative_prompt}
 * -> {sdGenerationJob: {generationId}};
 * https://docs.leonardo.ai/docs/hailuo-23 — POST /api/rest/v2/generations {model "hailuo-2_3",
 * public, parameters {prompt, mode RESOLUTION_1080, duration 6, width 1920, height 1080}}
 * -> {generate: {generationId}} (Motion 1.0 at /generations-motion-svd is retired,
 * https://docs.leonardo.ai/docs/deprecations-changes);
 * both read at GET /api/rest/v1/generations/{id}: generations_by_pk {status PENDING | COMPLETE |
 * FAILED, generated_images [{id, url, motionMP4URL}]}. Bearer API key; refusals {error, code}.
 * Reference pictures and start frames must be uploaded to Leonardo first, which this client does not do.
 */
export class LeonardoAIAdapter extends ServiceClient {
  /** An address set on the card names the v1 API (as the catalog shows it); the client works from the root above it. */
  constructor(apiKey: string, baseUrl?: string) {
    super(apiKey, (baseUrl || LEONARDO_API_BASE).replace(/\/v1\/*$/, ''), 'leonardo-ai');
  }

  async generateImage(params: GenerationParams): Promise<GenerationResult> {
    if (usesReferenceImage(params) && referenceImageOf(params)) return this.createFailedResult(LEONARDO_NEEDS_UPLOAD);
    try {
      Logger.info(`${LOG} 图片生成`, { prompt: params.prompt, mode: params.generationMode || 'text_to_image' });
      const { width, height } = leonardoImageSize(params.aspectRatio);
      const body: Record<string, unknown> = {
        prompt: params.prompt,
        modelId: LEONARDO_MODEL_ID,
        width,
        height,
        num_images: 1,
        contrast: 3.5,
      };
      if (params.negativePrompt) body.negative_prompt = params.negativePrompt;
      const answer: any = await this.postRequest('/v1/generations', body);
      return this.createPendingResult(idOf(answer?.sdGenerationJob?.generationId));
    } catch (error) {
      Logger.error(`${LOG} 图片生成失败: ${errorMessage(error)}`);
      return this.createFailedResult(error);
    }
  }

  async generateVideo(params: GenerationParams): Promise<GenerationResult> {
    if (params.startImage || params.endImage || params.referenceImage) return this.createFailedResult(LEONARDO_NEEDS_UPLOAD);
    try {
      Logger.info(`${LOG} 视频生成`, { prompt: params.prompt, model: LEONARDO_VIDEO_MODEL });
      const body = {
        model: LEONARDO_VIDEO_MODEL,
        public: false,
        // Hailuo 2.3 makes 1080p clips of six seconds only.
        parameters: { prompt: params.prompt, mode: 'RESOLUTION_1080', duration: 6, width: 1920, height: 1080 },
      };
      const answer: any = await this.postRequest('/v2/generations', body);
      return this.createPendingResult(idOf(answer?.generate?.generationId));
    } catch (error) {
      Logger.error(`${LOG} 视频生成失败: ${errorMessage(error)}`);
      return this.createFailedResult(error);
    }
  }

  async getTaskStatus({ taskId }: { taskId: string }): Promise<TaskStatusInfo> {
    try {
      const answer: any = await this.getRequest(`/v1/generations/${encodeURIComponent(taskId)}`);
      const record = answer?.generations_by_pk;
      if (!record || typeof record !== 'object') return taskStatusInfo('failed', GENERATION_NOT_FOUND, undefined, GENERATION_NOT_FOUND);
      const first = Array.isArray(record.generated_images) ? record.generated_images[0] : undefined;
      const output = firstTextOf(first?.motionMP4URL, first?.url);
      return taskStatusInfo(this.mapStatus(record.status), this.getStatusMessage(record.status), output);
    } catch (error) {
      return failedStatusRead(error);
    }
  }

  mapStatus(word: string): GenerationStatus {
    return mapStatusWord(leonardoWords, word);
  }

  getStatusMessage(word: string): string {
    return statusMessage(word, leonardoMessages);
  }
}
