import { BaseGenerator, DEFAULT_RETRIES, DEFAULT_TIMEOUT_MS, type RequestOptions } from './baseGenerator';
import type { GenerationParams, GenerationResult, ProgressCallback, TaskStatusInfo } from './generationTypes';
import { errorMessage } from './generationTypes';
import { DEFAULT_POLL_ATTEMPTS, DEFAULT_POLL_INTERVAL_MS, pollTask } from './taskPolling';
import { checkServiceBase, trimBase } from './serviceBase';

/**
 * A client of one image or video service on the base request roads. Its key
 * goes only to its own service: the ARK roads stay closed to it, and its
 * address must be HTTPS (or on this machine) before any request leaves.
 */
export abstract class ServiceClient extends BaseGenerator {
  constructor(apiKey: string | undefined, baseUrl: string, providerName: string) {
    super({ apiKey: apiKey || '', baseUrl: trimBase(baseUrl), providerName });
  }

  abstract generateImage(params: GenerationParams): Promise<GenerationResult>;
  abstract generateVideo(params: GenerationParams): Promise<GenerationResult>;

  override async request<T = any>(
    path: string,
    options: RequestOptions = {},
    retries = DEFAULT_RETRIES,
    timeoutMs = DEFAULT_TIMEOUT_MS,
  ): Promise<T> {
    checkServiceBase(this.baseUrl);
    return super.request<T>(path, options, retries, timeoutMs);
  }

  /** A failed answer with the failure's message, or the fallback when it has none. */
  failedWith(error: unknown, fallback: string, taskId = ''): GenerationResult {
    return { taskId, status: 'failed', error: errorMessage(error) || fallback };
  }
}

/**
 * Follows a submitted task by its status reads until it ends, by the rule of
 * the ARK tasks: a paid task's result must reach the run, not be dropped.
 */
export function followTask(
  taskId: string,
  read: (taskId: string) => Promise<TaskStatusInfo>,
  onProgress: ProgressCallback | undefined,
  maxAttempts = DEFAULT_POLL_ATTEMPTS,
  intervalMs = DEFAULT_POLL_INTERVAL_MS,
  logName = 'ServiceClient',
): Promise<GenerationResult> {
  return pollTask(taskId, read, onProgress, maxAttempts, intervalMs, `[${logName}.pollTaskStatus]`);
}

export function isRecord(value: unknown): value is Record<string, any> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The node's single reference image: the one set, else the first of the list. */
export function referenceImageOf(params: GenerationParams): string | undefined {
  return params.referenceImage || (Array.isArray(params.referenceImages) ? params.referenceImages[0] : undefined) || undefined;
}

export function usesReferenceImage(params: GenerationParams): boolean {
  return params.generationMode === 'image_to_image' || params.generationMode === 'reference';
}
