import { BaseGenerator } from './baseGenerator';
import type { GenerationResult, ProgressCallback, TaskStatusInfo } from './generationTypes';
import { DEFAULT_POLL_ATTEMPTS, DEFAULT_POLL_INTERVAL_MS, pollTask } from './taskPolling';

/** A service client whose work runs as a background task, read until it ends. */
export abstract class PolledTaskGenerator extends BaseGenerator {
  /** The client's name in the poll's log lines. */
  protected abstract readonly logName: string;

  abstract getTaskStatus(request: { taskId: string }): Promise<TaskStatusInfo>;

  pollTaskStatus(
    taskId: string,
    onProgress?: ProgressCallback,
    maxAttempts = DEFAULT_POLL_ATTEMPTS,
    intervalMs = DEFAULT_POLL_INTERVAL_MS,
  ): Promise<GenerationResult> {
    return pollTask(taskId, (id) => this.getTaskStatus({ taskId: id }), onProgress, maxAttempts, intervalMs, `[${this.logName}.pollTaskStatus]`);
  }
}
