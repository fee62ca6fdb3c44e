// Doubao Seedream image generation on ARK, sent from the page with a bearer key.
import { Logger } from '../../../base/logger';
import { generationClock } from '../generationClock';
import { errorMessage } from '../generationTypes';
import { SEEDREAM_API_BASE, serviceBase } from '../../catalogs/serviceBases';
import { SeedreamApiError } from './seedreamApiError';
import { buildSeedreamPayload, loggablePayload } from './seedreamPayload';
import type {
  SeedreamOptions,
  SeedreamParams,
  SeedreamPayload,
  SeedreamProgress,
  SeedreamSubmission,
  SeedreamTaskStatus,
  SeedreamWaitResult,
} from './seedreamTypes';

export const DEFAULT_SEEDREAM_MODEL = 'doubao-seedream-5-0-lite';
export const DEFAULT_SEEDREAM_TIMEOUT_MS = 30_000;
export const DEFAULT_SEEDREAM_RETRIES = 3;
export const SEEDREAM_POLL_ATTEMPTS = 60;
export const SEEDREAM_POLL_INTERVAL_MS = 3000;
export const STATUS_READ_FAILED = '检查任务状态失败，请稍后重试';

/** Statuses with which the service says it did no work and asks to be called again. */
const transientStatuses = new Set([429, 502, 503, 504]);

export interface SeedreamRequestOptions extends Omit<RequestInit, 'headers' | 'signal'> {
  headers?: Record<string, string>;
}

function isReadMethod(method: string | undefined): boolean {
  const upper = (method ?? 'GET').toUpperCase();
  return upper === 'GET' || upper === 'HEAD';
}

function isNetworkFailure(error: unknown): boolean {
  if (error instanceof TypeError) return true;
  const message = errorMessage(error).toLowerCase();
  return message.includes('network') || message.includes('fetch');
}

/**
 * May this attempt be sent again? A submission is paid work, so it goes again only
 * when it surely did not reach the service or the service asked for a retry; never
 * after a time limit, when the service may already be working on it.
 */
function mayRetry(method: string | undefined, error: unknown): boolean {
  if (error instanceof SeedreamApiError) return transientStatuses.has(error.statusCode);
  if ((error as { name?: unknown } | null)?.name === 'AbortError') return isReadMethod(method);
  return isNetworkFailure(error);
}

function parseJsonRecord(text: string): Record<string, unknown> {
  try {
    const value = JSON.parse(text);
    return value && typeof value === 'object' ? value : {};
  } catch {
    return {};
  }
}

export class SeedreamAdapter {
  readonly apiKey: string;
  readonly modelId: string;
  readonly baseUrl: string;
  readonly timeout: number;
  readonly maxRetries: number;

  constructor(config: string | SeedreamOptions) {
    const options: SeedreamOptions = typeof config === 'string' ? { apiKey: config } : config;
    this.apiKey = options.apiKey;
    this.modelId = options.modelId || DEFAULT_SEEDREAM_MODEL;
    this.baseUrl = options.baseUrl || serviceBase('seedream', SEEDREAM_API_BASE);
    this.timeout = options.timeout || DEFAULT_SEEDREAM_TIMEOUT_MS;
    this.maxRetries = options.maxRetries || DEFAULT_SEEDREAM_RETRIES;
    Logger.info(`[SeedreamAdapter] 初始化完成，baseUrl: ${this.baseUrl} modelId: ${this.modelId}`);
  }

  async request(path: string, options: SeedreamRequestOptions = {}, attempt = 0): Promise<any> {
    const controller = new AbortController();
    const timer = generationClock.setTimer(() => controller.abort(), this.timeout);
    try {
      const response = await fetch(`${this.baseUrl}${path}`, {
        ...options,
        signal: controller.signal,
        headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${this.apiKey}`, ...options.headers },
      });
      const text = await response.text();
      if (response.status < 200 || response.status > 299) {
        const body = parseJsonRecord(text);
        const message = typeof body.message === 'string' && body.message ? body.message : `API请求失败: ${response.status}`;
        const code = typeof body.code === 'string' || typeof body.code === 'number' ? String(body.code) : undefined;
        throw new SeedreamApiError(message, code, response.status);
      }
      try {
        return JSON.parse(text);
      } catch {
        throw new Error(`API响应不是有效的JSON: ${response.status}`);
      }
    } catch (caught) {
      generationClock.clearTimer(timer);
      let error = caught;
      if (controller.signal.aborted && !(error instanceof SeedreamApiError)) {
        error = Object.assign(new Error(`请求超时 (${this.timeout}ms)`), { name: 'AbortError' });
      }
      if (attempt < this.maxRetries && mayRetry(options.method, error)) {
        Logger.warn(`[SeedreamAdapter] 请求失败，${attempt + 1}/${this.maxRetries} 重试...`);
        await generationClock.sleep(1000 * (attempt + 1));
        return this.request(path, options, attempt + 1);
      }
      throw error;
    } finally {
      generationClock.clearTimer(timer);
    }
  }

  buildRequestPayload(params: SeedreamParams): SeedreamPayload {
    const payload = buildSeedreamPayload(this.modelId, params);
    Logger.info('[SeedreamAdapter] 构建的载荷:', loggablePayload(payload));
    return payload;
  }

  async generateImage(params: SeedreamParams): Promise<SeedreamSubmission> {
    Logger.info('[SeedreamAdapter] generateImage 开始执行，参数:', loggablePayload(params));
    try {
      const answer = await this.request('/images/generations', {
        method: 'POST',
        body: JSON.stringify(this.buildRequestPayload(params)),
      });
      Logger.info('[SeedreamAdapter] 任务提交成功:', answer);
      const first = Array.isArray(answer?.data) ? answer.data[0] : undefined;
      const imageUrl = typeof first?.url === 'string' && first.url ? first.url : undefined;
      const serviceId = [answer?.id, answer?.task_id].find((id) => typeof id === 'string' && id !== '');
      const submission: SeedreamSubmission = {
        taskId: serviceId ?? `seedream_${Date.now()}`,
        status: imageUrl ? 'completed' : 'pending',
      };
      if (imageUrl) submission.imageUrl = imageUrl;
      if (serviceId) submission.serviceTaskId = serviceId;
      return submission;
    } catch (error) {
      Logger.error('[SeedreamAdapter] 任务提交失败:', errorMessage(error));
      throw error;
    }
  }

  async checkTaskStatus(taskId: string): Promise<SeedreamTaskStatus> {
    try {
      const answer = await this.request(`/image/generation/${encodeURIComponent(taskId)}`, { method: 'GET' });
      const status = String(answer?.status ?? '');
      const progress = status === 'processing' ? (typeof answer.progress === 'number' ? answer.progress : 50) : 0;
      const record: SeedreamTaskStatus = { status, progress };
      const output = answer?.output;
      if (output && typeof output === 'object') {
        record.result = {
          images: Array.isArray(output.images) ? output.images.filter((url: unknown) => typeof url === 'string') : [],
          seed: typeof output.seed === 'number' ? output.seed : 0,
          generationTime: typeof output.generation_time === 'number' ? output.generation_time : 0,
        };
      }
      if (typeof answer?.error?.message === 'string') record.error = answer.error.message;
      return record;
    } catch (error) {
      Logger.error('[SeedreamAdapter] 检查任务状态失败:', errorMessage(error));
      return { status: 'failed', progress: 0, error: STATUS_READ_FAILED };
    }
  }

  async pollTaskStatus(
    taskId: string,
    onProgress?: SeedreamProgress,
    maxAttempts = SEEDREAM_POLL_ATTEMPTS,
    intervalMs = SEEDREAM_POLL_INTERVAL_MS,
  ): Promise<SeedreamWaitResult> {
    for (let reads = 0; reads < maxAttempts; reads += 1) {
      const status = await this.checkTaskStatus(taskId);
      if (onProgress && typeof status.progress === 'number') onProgress(status.progress);
      if (status.status === 'completed') return { status: 'completed', result: status.result };
      if (status.status === 'failed') return { status: 'failed', error: status.error || 'Task failed' };
      if (status.status !== 'pending' && status.status !== 'processing') {
        Logger.warn(`[SeedreamAdapter] 未知状态: ${status.status}`);
      }
      await generationClock.sleep(intervalMs);
    }
    return { status: 'failed', error: 'Task timeout' };
  }

  async generateAndWait(params: SeedreamParams, onProgress?: SeedreamProgress): Promise<SeedreamWaitResult> {
    const submission = await this.generateImage(params);
    if (submission.imageUrl) {
      return { status: 'completed', result: { images: [submission.imageUrl], seed: 0, generationTime: 0 } };
    }
    // Only the service's own id can be read back; a made-up one would only fail its read.
    if (submission.serviceTaskId) return this.pollTaskStatus(submission.serviceTaskId, onProgress);
    return { status: 'failed', error: 'Failed to submit task' };
  }
}
