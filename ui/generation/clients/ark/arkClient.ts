// The ARK image and video client both ARK providers build on. Images: ARK's image
// generations answer at once (arkImageRequest.ts). Videos: a task, followed by its status
// reads to content.video_url (arkVideoRequest.ts). Requests: arkRequest.ts.
import { Logger } from '../../../base/logger';
import {
  DEFAULT_SEEDANCE_MODEL_ID,
  DEFAULT_SEEDREAM_MODEL_ID,
  RETIRED_ARK_MODELS,
  isArkEndpointId,
  seedanceModel,
  seedreamModel,
} from '../../catalogs/volcengineModels';
import { ARK_API_BASE } from '../../catalogs/serviceBases';
import type { RequestOptions } from '../baseGenerator';
import type { GenerationParams, GenerationResult, GenerationStatus, TaskStatusInfo } from '../generationTypes';
import { errorMessage } from '../generationTypes';
import { ServiceClient } from '../serviceClient';
import { failedStatusRead, statusProgress } from '../serviceStatus';
import { DEFAULT_TIMEOUT_MS } from '../serviceRequest';
import { ARK_IMAGE_PATH, arkImageBody, arkImageFailure, arkImageUrls, fitSize, sizeForRatio } from './arkImageRequest';
import { type ArkCredentials, arkRequest } from './arkRequest';
import { arkFailureReason, arkStatusWord, firstText, mapArkStatus } from './arkStatus';
import { ARK_VIDEO_TASKS_PATH, arkVideoBody } from './arkVideoRequest';
import { valueAt } from '../../../base/plainObject';

/** Credentials as the ARK clients take them: a text is the API key, a record gives only its key pair. */
export type ArkCredential = string | { accessKey?: string; secretKey?: string; [other: string]: unknown };

export function arkCredentialFields(credential: ArkCredential | undefined): ArkCredentials {
  if (typeof credential === 'string') return { apiKey: credential };
  if (credential && typeof credential === 'object') {
    return {
      accessKey: typeof credential.accessKey === 'string' ? credential.accessKey : undefined,
      secretKey: typeof credential.secretKey === 'string' ? credential.secretKey : undefined,
    };
  }
  return {};
}

export const NO_IMAGE_RETURNED = '火山方舟没有返回图片';
export const retiredModelText = (id: string, replacement: string) =>
  `模型 ${id} 已不在火山方舟的模型列表中，请改选 ${replacement}`;

type Kind = 'image' | 'video';

function suitsKind(id: string, kind: Kind): boolean {
  if (isArkEndpointId(id) || Object.hasOwn(RETIRED_ARK_MODELS, id)) return true;
  if (kind === 'image') return !!seedreamModel(id) || (!seedanceModel(id) && !/seedance/i.test(id));
  return !!seedanceModel(id) || /seedance/i.test(id);
}

export abstract class ArkClient extends ServiceClient {
  modelId: string;
  /** The model each task of this client was submitted with: a pair's key is issued per model. */
  private readonly taskModels = new Map<string, string>();
  protected abstract readonly logName: string;

  constructor(credential: ArkCredential | undefined, modelId: string, providerName: string) {
    super(arkCredentialFields(credential), ARK_API_BASE, providerName);
    this.modelId = modelId;
  }

  /** Through the host with the API key or the pair; `model` names the endpoint a pair's key serves. */
  override request<T = any>(path: string, options: RequestOptions & { model?: string } = {}, retries?: number, timeoutMs = DEFAULT_TIMEOUT_MS): Promise<T> {
    const method = (options.method || 'GET').toUpperCase() === 'POST' ? 'POST' : 'GET';
    return arkRequest<T>(this, path, { method, body: options.body, model: options.model ?? this.modelId, timeoutMs, retries });
  }

  /**
   * The user's own endpoint when this client was made for one (the account's routing wins);
   * else the node's model when it suits the work, else this client's, else the default of the kind.
   */
  protected modelFor(params: GenerationParams, kind: Kind): string {
    const own = isArkEndpointId(this.modelId) ? [this.modelId] : [];
    for (const id of [...own, params.modelId, this.modelId]) if (typeof id === 'string' && id && suitsKind(id, kind)) return id;
    return kind === 'image' ? DEFAULT_SEEDREAM_MODEL_ID : DEFAULT_SEEDANCE_MODEL_ID;
  }

  /** A model ARK no longer lists: the run fails naming it, and nothing is sent. */
  private retired(model: string): GenerationResult | undefined {
    const replacement = RETIRED_ARK_MODELS[model];
    return Object.hasOwn(RETIRED_ARK_MODELS, model) ? this.createFailedResult(retiredModelText(model, replacement)) : undefined;
  }

  async generateImage(params: GenerationParams): Promise<GenerationResult> {
    const model = this.modelFor(params, 'image');
    const retired = this.retired(model);
    if (retired) return retired;
    try {
      const mode = params.generationMode || 'text_to_image';
      const references = mode === 'reference' ? (params.referenceImages?.length ? params.referenceImages : [params.referenceImage])
        : mode === 'image_to_image' ? [params.referenceImage || params.referenceImages?.[0]] : [];
      const body = arkImageBody(model, {
        prompt: params.prompt || '',
        size: fitSize(model, sizeForRatio(params.aspectRatio)),
        references: references.filter((url): url is string => typeof url === 'string' && url !== ''),
        seed: params.seed,
      });
      Logger.info(`[${this.logName}.generateImage] 提交图片生成`, { model, mode });
      const answer = await this.request(ARK_IMAGE_PATH, { method: 'POST', body, model });
      const [url] = arkImageUrls(answer);
      if (url) return { taskId: `doubao-${Date.now()}`, status: 'completed', resultUrl: url, progress: 100 };
      return this.createFailedResult(arkImageFailure(answer) ?? NO_IMAGE_RETURNED);
    } catch (error) {
      Logger.error(`[${this.logName}.generateImage] 生成失败: ${errorMessage(error)}`);
      return this.createFailedResult(error);
    }
  }

  async generateVideo(params: GenerationParams): Promise<GenerationResult> {
    const model = this.modelFor(params, 'video');
    const retired = this.retired(model);
    if (retired) return retired;
    try {
      Logger.info(`[${this.logName}.generateVideo] 提交视频任务`, { model, mode: params.generationMode || 'text_to_video' });
      const answer = await this.request(ARK_VIDEO_TASKS_PATH, { method: 'POST', body: arkVideoBody(model, params), model });
      const id = valueAt(answer, 'id');
      const taskId = typeof id === 'string' || typeof id === 'number' ? String(id) : '';
      if (taskId) this.taskModels.set(taskId, model);
      return this.createPendingResult(taskId);
    } catch (error) {
      Logger.error(`[${this.logName}.generateVideo] 生成失败: ${errorMessage(error)}`);
      return this.createFailedResult(error);
    }
  }

  /** Reads a video task: queued and running go on, succeeded gives content.video_url, failed and cancelled end it. */
  async getTaskStatus({ taskId }: { taskId: string }): Promise<TaskStatusInfo> {
    try {
      const answer = await this.request(`${ARK_VIDEO_TASKS_PATH}/${encodeURIComponent(taskId)}`, {
        method: 'GET',
        model: this.taskModels.get(taskId) ?? this.modelId,
      });
      const word = arkStatusWord(answer);
      const status = this.mapStatus(word);
      const info: TaskStatusInfo = { status, progress: statusProgress(status), message: this.getStatusMessage(word), timestamp: new Date() };
      const output = firstText(valueAt(answer, 'content', 'video_url'));
      if (output) info.output = output;
      if (status === 'failed') info.error = arkFailureReason(answer) ?? this.getStatusMessage(word);
      return info;
    } catch (error) {
      Logger.warn(`[${this.logName}.getTaskStatus] 状态查询失败: ${errorMessage(error)}`);
      return failedStatusRead(error);
    }
  }

  mapStatus(word: string): GenerationStatus {
    return mapArkStatus(word);
  }

  abstract getStatusMessage(word: string): string;
}
