// Jimeng (即梦) images and videos on Volcengine's visual API (protocol: jimengRequest.ts).
// The pair signs each request in the host; the page never sends it to any service.
import { Logger } from '../../../base/logger';
import { JIMENG_API_BASE } from '../../catalogs/serviceBases';
import { NEEDS_HOST, sendThroughVolcengineHost } from '../ark/volcengineHost';
import type { RequestOptions } from '../baseGenerator';
import type { GenerationParams, GenerationResult, GenerationStatus, TaskStatusInfo } from '../generationTypes';
import { errorMessage } from '../generationTypes';
import { RequestFailure, asRequestFailure } from '../requestFailure';
import { doublingWaitMs, withRetries } from '../serviceCall';
import { ServiceClient } from '../serviceClient';
import { DEFAULT_TIMEOUT_MS } from '../serviceRequest';
import { failedStatusRead, mapStatusWord, statusMessage, statusProgress } from '../serviceStatus';
import { valueAt } from '../../../base/plainObject';
import {
  JIMENG_IMAGE_KEY,
  JIMENG_RESULT,
  JIMENG_SUBMIT,
  JIMENG_SUCCESS,
  jimengImageBody,
  jimengResultBody,
  jimengResultUrl,
  jimengVideoBody,
} from './jimengRequest';

export { NEEDS_HOST };
export const JIMENG_CONFIG_REQUIRED = 'Jimeng configuration is required';
export const JIMENG_MISSING_KEYS = '请配置即梦的 AK 和 SK';
export const JIMENG_NO_TASK = '即梦没有返回任务 ID';
const LOG = '[Jimeng]';

export interface JimengCredentials {
  ak?: string;
  sk?: string;
}

const jimengWords = {
  in_queue: 'pending',
  generating: 'processing',
  done: 'completed',
  not_found: 'failed',
  expired: 'failed',
} as const;

const jimengMessages: Readonly<Record<string, string>> = {
  in_queue: '任务排队中...',
  generating: '生成中...',
  done: '生成完成',
  not_found: '即梦任务不存在或已过期',
  expired: '即梦任务已过期，请重新提交',
};

/** Construction needs the pair record; the base holds no key of this client. */
function requireConfig(config: unknown): '' {
  if (!config || typeof config !== 'object') throw new Error(JIMENG_CONFIG_REQUIRED);
  return '';
}

/** An answer the service refused with a code other than 10000 (it came with a 200). */
function codeRefusal(answer: unknown): string | undefined {
  const code = valueAt(answer, 'code');
  if (code === JIMENG_SUCCESS) return undefined;
  const message = valueAt(answer, 'message');
  return `请求失败: ${typeof message === 'string' && message ? message : '即梦返回错误'}${typeof code === 'number' ? ` (${code})` : ''}`;
}

export class JimengAdapter extends ServiceClient {
  readonly #ak: string;
  readonly #sk: string;
  /** The service key each task was submitted under: its result is read under the same one. */
  private readonly taskKeys = new Map<string, string>();

  /** The address is the host's to know: the pair is only ever sent to Volcengine's visual API. */
  constructor(config: JimengCredentials | null | undefined, _baseUrl?: string) {
    super(requireConfig(config), JIMENG_API_BASE, 'jimeng');
    this.#ak = config?.ak || '';
    this.#sk = config?.sk || '';
  }

  override isAvailable(): boolean {
    return this.#ak !== '' && this.#sk !== '';
  }

  /** One signed POST through the host; `path` is the action's query. */
  override async request<T = any>(path: string, options: RequestOptions = {}, retries = 3, timeoutMs = DEFAULT_TIMEOUT_MS): Promise<T> {
    if (!this.isAvailable()) throw new RequestFailure(JIMENG_MISSING_KEYS, { delivered: false });
    const body = typeof options.body === 'string' ? options.body : JSON.stringify(options.body ?? {});
    const send = () =>
      sendThroughVolcengineHost<T>({ service: 'visual', endpoint: path, method: 'POST', body, accessKey: this.#ak, secretKey: this.#sk, timeoutMs });
    // A read may be asked again; a submission only when the service surely did not take it.
    const method = path === JIMENG_RESULT ? 'GET' : 'POST';
    return withRetries(method, send, { retries, waitMs: doublingWaitMs, logPrefix: LOG });
  }

  private async submit(body: Record<string, unknown>): Promise<GenerationResult> {
    const answer = await this.request(JIMENG_SUBMIT, { method: 'POST', body });
    const refused = codeRefusal(answer);
    if (refused) return this.createFailedResult(refused);
    const id = valueAt(answer, 'data', 'task_id');
    const taskId = typeof id === 'string' || typeof id === 'number' ? String(id) : '';
    if (!taskId) return this.createFailedResult(JIMENG_NO_TASK);
    this.taskKeys.set(taskId, String(body.req_key));
    return this.createPendingResult(taskId);
  }

  async generateImage(params: GenerationParams): Promise<GenerationResult> {
    try {
      Logger.info(`${LOG} 图片生成`, { mode: params.generationMode || 'text_to_image' });
      return await this.submit(jimengImageBody(params));
    } catch (error) {
      Logger.error(`${LOG} 图片生成失败: ${errorMessage(error)}`);
      return this.createFailedResult(error);
    }
  }

  async generateVideo(params: GenerationParams): Promise<GenerationResult> {
    const body = jimengVideoBody(params);
    if ('refusal' in body) return this.createFailedResult(body.refusal);
    try {
      Logger.info(`${LOG} 视频生成`, { mode: params.generationMode || 'text_to_video' });
      return await this.submit(body);
    } catch (error) {
      Logger.error(`${LOG} 视频生成失败: ${errorMessage(error)}`);
      return this.createFailedResult(error);
    }
  }

  async getTaskStatus({ taskId }: { taskId: string }): Promise<TaskStatusInfo> {
    const reqKey = this.taskKeys.get(taskId) ?? JIMENG_IMAGE_KEY;
    const now = new Date();
    try {
      const answer = await this.request(JIMENG_RESULT, { method: 'POST', body: jimengResultBody(reqKey, taskId) });
      const refused = codeRefusal(answer);
      if (refused) return { status: 'failed', progress: 0, message: refused, error: refused, timestamp: now };
      const word = String(valueAt(answer, 'data', 'status') ?? '');
      const status = this.mapStatus(word);
      const info: TaskStatusInfo = { status, progress: statusProgress(status), message: this.getStatusMessage(word), timestamp: now };
      if (status === 'completed') {
        const url = jimengResultUrl(answer);
        if (url) info.output = url;
      }
      if (status === 'failed') info.error = info.message;
      return info;
    } catch (error) {
      // A failed task comes back as a refusal with the service's code (400): the task has ended.
      const failure = asRequestFailure(error);
      if (failure.status === 400) return { status: 'failed', progress: 0, message: failure.message, error: failure.message, timestamp: now };
      return failedStatusRead(error);
    }
  }

  mapStatus(word: string): GenerationStatus {
    return mapStatusWord(jimengWords, word);
  }

  getStatusMessage(word: string): string {
    return statusMessage(word, jimengMessages);
  }
}
