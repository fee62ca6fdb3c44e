// Doubao Seedream image generation on ARK's image generations ("图片生成 API",
// https://www.volcengine.com/docs/82379/1541523, read 2026-12-18): the pictures come in the
// answer, so there is no task to read.
import { Logger } from '../../../base/logger';
import { DEFAULT_SEEDREAM_MODEL_ID, RETIRED_ARK_MODELS } from '../../catalogs/volcengineModels';
import { retiredModelText } from '../ark/arkClient';
import { ARK_IMAGE_PATH, arkImageFailure, arkImageUrls, makesGroups, noGroupsText } from '../ark/arkImageRequest';
import { arkRequest } from '../ark/arkRequest';
import { errorMessage } from '../generationTypes';
import { RequestFailure, asRequestFailure } from '../requestFailure';
import { SeedreamApiError } from './seedreamApiError';
import { buildSeedreamPayload, loggablePayload } from './seedreamPayload';
import type { SeedreamOptions, SeedreamParams, SeedreamProgress, SeedreamSubmission, SeedreamTaskStatus, SeedreamWaitResult } from './seedreamTypes';

export const DEFAULT_SEEDREAM_MODEL = DEFAULT_SEEDREAM_MODEL_ID;
export const DEFAULT_SEEDREAM_TIMEOUT_MS = 120_000;
export const DEFAULT_SEEDREAM_RETRIES = 3;
export const NO_TASK_READ = 'ARK 图片生成直接返回结果，没有可查询的任务（旧的 /image/generation/<id> 接口不存在）';
export const NO_PICTURE = '火山方舟没有返回图片';

export class SeedreamAdapter {
  readonly apiKey: string;
  readonly modelId: string;
  readonly timeout: number;
  readonly maxRetries: number;

  constructor(config: string | SeedreamOptions) {
    const options: SeedreamOptions = typeof config === 'string' ? { apiKey: config } : config;
    this.apiKey = options.apiKey;
    this.modelId = options.modelId || DEFAULT_SEEDREAM_MODEL;
    this.timeout = options.timeout || DEFAULT_SEEDREAM_TIMEOUT_MS;
    this.maxRetries = options.maxRetries || DEFAULT_SEEDREAM_RETRIES;
    Logger.info(`[SeedreamAdapter] 初始化完成，modelId: ${this.modelId}`);
  }

  /** One ARK request with the API key; a refused one throws SeedreamApiError with the service's message. */
  async request(path: string, options: { method?: string; body?: unknown } = {}): Promise<unknown> {
    try {
      return await arkRequest({ apiKey: this.apiKey }, path, {
        method: options.method?.toUpperCase() === 'POST' ? 'POST' : 'GET',
        body: options.body,
        model: this.modelId,
        timeoutMs: this.timeout,
        retries: this.maxRetries,
      });
    } catch (error) {
      const failure = asRequestFailure(error);
      if (failure.status !== undefined && failure.status !== 200) throw new SeedreamApiError(failure.message, undefined, failure.status);
      throw failure;
    }
  }

  buildRequestPayload(params: SeedreamParams): Record<string, unknown> {
    const payload = buildSeedreamPayload(this.modelId, params);
    Logger.info('[SeedreamAdapter] 构建的载荷:', loggablePayload(payload));
    return payload;
  }

  /** Sends the generation; answers its pictures, or throws the service's refusal. */
  async generateImage(params: SeedreamParams): Promise<SeedreamSubmission> {
    if (Object.hasOwn(RETIRED_ARK_MODELS, this.modelId)) {
      throw new RequestFailure(retiredModelText(this.modelId, RETIRED_ARK_MODELS[this.modelId]), { delivered: false });
    }
    if (params.generationMode === 'sequential' && !makesGroups(this.modelId)) {
      throw new RequestFailure(noGroupsText(this.modelId), { delivered: false });
    }
    const started = Date.now();
    try {
      const answer = await this.request(ARK_IMAGE_PATH, { method: 'POST', body: this.buildRequestPayload(params) });
      const images = arkImageUrls(answer);
      if (images.length === 0) throw new RequestFailure(arkImageFailure(answer) ?? NO_PICTURE, { delivered: true, status: 200 });
      Logger.info(`[SeedreamAdapter] 生成完成: ${images.length} 张图片`);
      return { taskId: `seedream_${Date.now()}`, status: 'completed', imageUrl: images[0], images, generationTime: (Date.now() - started) / 1000 };
    } catch (error) {
      Logger.error('[SeedreamAdapter] 任务提交失败:', errorMessage(error));
      throw error;
    }
  }

  /** The image API has no task to read: nothing is sent. */
  async checkTaskStatus(_taskId: string): Promise<SeedreamTaskStatus> {
    return { status: 'failed', progress: 0, error: NO_TASK_READ };
  }

  async pollTaskStatus(_taskId: string, _onProgress?: SeedreamProgress): Promise<SeedreamWaitResult> {
    return { status: 'failed', error: NO_TASK_READ };
  }

  /** The pictures of one generation, with the seed sent (0 when the service chose) and the time it took. */
  async generateAndWait(params: SeedreamParams, _onProgress?: SeedreamProgress): Promise<SeedreamWaitResult> {
    const submission = await this.generateImage(params);
    const seed = typeof params.seed === 'number' && params.seed >= 0 ? params.seed : 0;
    return { status: 'completed', result: { images: submission.images, seed, generationTime: submission.generationTime } };
  }
}
