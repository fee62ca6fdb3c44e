import { Logger } from '../../../base/logger';
import { arkStatusWord, firstText, huaweiStatusMessage, mapArkStatus, toHuaweiVideoSize } from '../ark/arkStatus';
import { failedStatusRead as failedRead } from '../serviceStatus';
import type { GenerationParams, GenerationResult, GenerationStatus, TaskStatusInfo } from '../generationTypes';
import { errorMessage } from '../generationTypes';
import { ServiceClient } from '../serviceClient';
import { MODELARTS_MAAS_BASE, serviceBase } from '../../catalogs/serviceBases';
import { valueAt } from '../../../base/plainObject';

export const DEFAULT_HUAWEI_VIDEO_MODEL = 'Wan2.2-T2V-A14B';

const huaweiProgress: Readonly<Record<GenerationStatus, number>> = { pending: 10, processing: 50, completed: 100, failed: 0 };

function huaweiTaskId(answer: unknown): string {
  for (const id of [valueAt(answer, 'id'), valueAt(answer, 'task_id'), valueAt(answer, 'output', 'task_id')]) {
    if (typeof id === 'string' || typeof id === 'number') return String(id);
  }
  return '';
}

/** Video tasks of the ModelArts MaaS service. */
export class HuaweiVideoAdapter extends ServiceClient {
  modelId: string;

  constructor(credential?: string | { accessKey?: string; secretKey?: string }, modelId?: string, baseUrl?: string) {
    super(
      typeof credential === 'string' ? credential : { accessKey: credential?.accessKey, secretKey: credential?.secretKey },
      baseUrl || serviceBase('modelarts', MODELARTS_MAAS_BASE),
      'huawei-video',
    );
    this.modelId = modelId || DEFAULT_HUAWEI_VIDEO_MODEL;
  }

  async generateImage(_params: GenerationParams): Promise<GenerationResult> {
    return this.createFailedResult('华为云 ModelArts 暂不支持图片生成');
  }

  async generateVideo(params: GenerationParams): Promise<GenerationResult> {
    try {
      const body: Record<string, unknown> = { model: this.modelId, input: { prompt: params.prompt || '' } };
      if (params.duration != null || params.fps != null || params.resolution) {
        const parameters: Record<string, unknown> = {};
        if (params.duration != null) parameters.duration = params.duration;
        if (params.fps != null) parameters.fps = params.fps;
        if (params.resolution) parameters.size = toHuaweiVideoSize(params.resolution);
        if (params.seed != null) parameters.seed = params.seed;
        body.parameters = parameters;
      }
      Logger.info('[HuaweiVideoAdapter.generateVideo] 提交视频任务', { model: this.modelId });
      const answer = await this.postRequest('/video/generations', body);
      const error = valueAt(answer, 'error');
      if (error != null) {
        const code = valueAt(error, 'code');
        return this.createFailedResult(firstText(valueAt(error, 'message'), code != null ? String(code) : undefined) ?? '未知错误');
      }
      return this.createPendingResult(huaweiTaskId(answer));
    } catch (error) {
      Logger.error(`[HuaweiVideoAdapter.generateVideo] 生成失败: ${errorMessage(error)}`);
      return this.createFailedResult(error);
    }
  }

  async getTaskStatus({ taskId }: { taskId: string }): Promise<TaskStatusInfo> {
    try {
      const answer = await this.getRequest(`/video/generations/${taskId}`);
      const status = this.mapStatus(arkStatusWord(answer));
      const info: TaskStatusInfo = {
        status,
        progress: huaweiProgress[status],
        message: this.getStatusMessage(status),
        timestamp: new Date(),
      };
      if (status === 'completed') {
        info.output = firstText(valueAt(answer, 'output', 'video_url'), valueAt(answer, 'data', 'video_url'), valueAt(answer, 'video_url')) ?? '';
      }
      return info;
    } catch (error) {
      Logger.warn(`[HuaweiVideoAdapter.getTaskStatus] 状态查询失败: ${errorMessage(error)}`);
      return failedRead(error);
    }
  }

  mapStatus(word: string): GenerationStatus {
    return mapArkStatus(word);
  }

  getStatusMessage(status: string): string {
    return huaweiStatusMessage(this.mapStatus(status));
  }
}
