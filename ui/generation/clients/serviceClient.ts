import { BaseGenerator, type BaseGeneratorConfig, DEFAULT_RETRIES, DEFAULT_TIMEOUT_MS, type RequestOptions } from './baseGenerator';
import type { GenerationParams, GenerationResult, ProgressCallback, TaskStatusInfo } from './generationTypes';
import { errorMessage } from './generationTypes';
import { DEFAULT_POLL_ATTEMPTS, DEFAULT_POLL_INTERVAL_MS, pollTask } from './taskPolling';
import { type FormValue, multipartBody } from './multipartBody';
import { checkServiceBase, trimBase } from './serviceBase';
import { type CheckedStatus, checkedAsStatusInfo, failedStatusRead } from './serviceStatus';

export type ServiceCredential = string | Omit<BaseGeneratorConfig, 'baseUrl' | 'providerName'> | undefined;

/**
 * A client of one image or video service. Its key goes only to its own
 * service: the ARK roads stay closed unless the client is an ARK client, and
 * its address must be HTTPS (or on this machine) before any request leaves.
 * A task the service works on in the background is followed by its status
 * reads (`getTaskStatus`, or `checkStatus`) until it ends.
 */
export abstract class ServiceClient extends BaseGenerator {
  /**
   * False when the service's status read names no result: its pending answer
   * is then left as it is, since following the task could never reach the result.
   */
  readonly followsTasks: boolean = true;

  constructor(credential: ServiceCredential, baseUrl: string, providerName: string) {
    const fields = typeof credential === 'object' ? credential : { apiKey: credential || '' };
    super({ ...fields, baseUrl: trimBase(baseUrl), providerName });
  }

  abstract generateImage(params: GenerationParams): Promise<GenerationResult>;
  abstract generateVideo(params: GenerationParams): Promise<GenerationResult>;
  getTaskStatus?(request: { taskId: string }): Promise<TaskStatusInfo>;
  checkStatus?(taskId: string): Promise<CheckedStatus>;

  override async request<T = any>(
    path: string,
    options: RequestOptions = {},
    retries = DEFAULT_RETRIES,
    timeoutMs = DEFAULT_TIMEOUT_MS,
  ): Promise<T> {
    checkServiceBase(this.baseUrl);
    return super.request<T>(path, options, retries, timeoutMs);
  }

  /** Sends a multipart/form-data form (uploads) and answers the service's JSON. */
  async postForm<T = any>(path: string, fields: Record<string, FormValue>, headers: Record<string, string> = {}): Promise<T> {
    const form = await multipartBody(fields);
    return this.request<T>(path, { method: 'POST', body: form.bytes, headers: { ...headers, 'Content-Type': form.contentType } });
  }

  /** Reads the task's status until it ends: completed with its result, failed, or out of reads. */
  pollTaskStatus(
    taskId: string,
    onProgress?: ProgressCallback,
    maxAttempts = DEFAULT_POLL_ATTEMPTS,
    intervalMs = DEFAULT_POLL_INTERVAL_MS,
  ): Promise<GenerationResult> {
    return pollTask(taskId, (id) => this.readTaskStatus(id), onProgress, maxAttempts, intervalMs, `[${this.providerName}.pollTaskStatus]`);
  }

  private async readTaskStatus(taskId: string): Promise<TaskStatusInfo> {
    if (this.checkStatus) return checkedAsStatusInfo(await this.checkStatus(taskId));
    if (this.getTaskStatus) return this.getTaskStatus({ taskId });
    return failedStatusRead(`${this.providerName} 无法查询任务状态`);
  }

  /** A failed answer with the failure's message, or the fallback when it has none. */
  failedWith(error: unknown, fallback: string, taskId = ''): GenerationResult {
    return { taskId, status: 'failed', error: errorMessage(error) || fallback };
  }
}

/** The node's single reference image: the one set, else the first of the list. */
export function referenceImageOf(params: GenerationParams): string | undefined {
  return params.referenceImage || (Array.isArray(params.referenceImages) ? params.referenceImages[0] : undefined) || undefined;
}

export function usesReferenceImage(params: GenerationParams): boolean {
  return params.generationMode === 'image_to_image' || params.generationMode === 'reference';
}
