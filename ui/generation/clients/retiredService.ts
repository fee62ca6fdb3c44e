import { Logger } from '../../base/logger';
import type { GenerationParams, GenerationResult, GenerationStatus, TaskStatusInfo } from './generationTypes';
import { ServiceClient } from './serviceClient';
import type { CheckedStatus } from './serviceStatus';

/**
 * A client of a service that publishes no API a key of its own could call
 * (shut down, or only sold through another platform). Every operation answers
 * the text naming why, and nothing is ever sent: a request could only fail,
 * or reach a service the user did not choose.
 */
export abstract class RetiredServiceClient extends ServiceClient {
  override readonly followsTasks = false;

  /** Why the service cannot be called, as the run shows it. */
  protected abstract readonly retiredText: string;

  private refuse(): GenerationResult {
    Logger.warn(`[${this.providerName}] ${this.retiredText}`);
    return this.createFailedResult(this.retiredText);
  }

  async generateImage(_params: GenerationParams): Promise<GenerationResult> {
    return this.refuse();
  }

  async generateVideo(_params: GenerationParams): Promise<GenerationResult> {
    return this.refuse();
  }

  async getTaskStatus(_request: { taskId: string }): Promise<TaskStatusInfo> {
    return { status: 'failed', progress: 0, message: this.retiredText, error: this.retiredText, timestamp: new Date() };
  }

  async checkStatus(_taskId: string): Promise<CheckedStatus> {
    return { status: 'failed', progress: 0, error: this.retiredText };
  }

  mapStatus(_word: string): GenerationStatus {
    return 'failed';
  }

  getStatusMessage(_word: string): string {
    return this.retiredText;
  }
}
