import type { GenerationStatus, TaskStatusInfo } from './generationTypes';
import { errorMessage } from './generationTypes';
import { errorText } from '../../base/plainObject';

export type StatusWords = Readonly<Record<string, GenerationStatus>>;

/** The status words every service of the family knows. */
export const basicStatusWords: StatusWords = {
  pending: 'pending',
  processing: 'processing',
  completed: 'completed',
  failed: 'failed',
};

/** Services that also say "running" and "succeeded". */
export const runningStatusWords: StatusWords = { ...basicStatusWords, running: 'processing', succeeded: 'completed' };

const statusMessages: Readonly<Record<string, string>> = {
  pending: '任务等待中...',
  processing: '处理中...',
  running: '运行中...',
  completed: '生成完成',
  succeeded: '生成成功',
  failed: '生成失败',
};

/** The service's word (any letter case) as one of the four statuses; unknown words are pending. */
export function mapStatusWord(words: StatusWords, word: unknown): GenerationStatus {
  const lower = String(word ?? '').toLowerCase();
  return Object.hasOwn(words, lower) ? words[lower] : 'pending';
}

/** The Chinese text of a status word; a client may add its own words. */
export function statusMessage(word: unknown, extra: Readonly<Record<string, string>> = {}): string {
  const lower = String(word ?? '').toLowerCase();
  if (Object.hasOwn(extra, lower)) return extra[lower];
  if (Object.hasOwn(statusMessages, lower)) return statusMessages[lower];
  return `状态: ${String(word)}`;
}

export function statusProgress(status: GenerationStatus): number {
  if (status === 'completed') return 100;
  if (status === 'processing') return 50;
  return 0;
}

export function textOf(value: unknown): string | undefined {
  return typeof value === 'string' && value !== '' ? value : undefined;
}

/** The first non-empty text among the candidates. */
export function firstTextOf(...values: unknown[]): string | undefined {
  for (const value of values) {
    const text = textOf(value);
    if (text) return text;
  }
  return undefined;
}

/** A task id the service gave as a text or a number. */
export function idOf(...values: unknown[]): string {
  for (const value of values) {
    if (typeof value === 'string' && value !== '') return value;
    if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  }
  return '';
}

/** A read that failed (network, refusal): the poll may try it again. */
export function failedStatusRead(error: unknown): TaskStatusInfo {
  const message = error == null ? '' : errorText(error);
  return { status: 'failed', progress: 0, message: message || '获取状态失败', timestamp: new Date(), readFailed: true };
}

/** What `checkStatus` answers. */
export interface CheckedStatus {
  status: GenerationStatus;
  progress: number;
  resultUrl?: string;
  error?: string;
  /** Set when the read itself failed rather than the service reporting a failed task. */
  readFailed?: boolean;
}

/**
 * Reads a `checkStatus` answer: the service's `status` word ("processing", or the
 * client's own processing word), "completed" or "succeeded" with the result URL,
 * "failed" with the service's error.
 */
export function checkedStatus(answer: any, resultUrl: string | undefined, processingWord = 'processing'): CheckedStatus {
  const word = String(answer?.status ?? '').toLowerCase();
  if (word === processingWord) return { status: 'processing', progress: 50 };
  if (word === 'completed' || word === 'succeeded') return { status: 'completed', progress: 100, resultUrl };
  if (word === 'failed') return { status: 'failed', progress: 0, error: textOf(answer?.error) ?? 'Generation failed' };
  return { status: 'pending', progress: 0 };
}

export function failedCheck(error: unknown): CheckedStatus {
  return { status: 'failed', progress: 0, error: errorMessage(error) || 'Failed to check status', readFailed: true };
}

/** A `checkStatus` answer as the poll reads it. */
export function checkedAsStatusInfo(checked: CheckedStatus): TaskStatusInfo {
  const info: TaskStatusInfo = {
    status: checked.status,
    progress: checked.progress,
    message: checked.error ?? statusMessage(checked.status),
    timestamp: new Date(),
  };
  if (checked.resultUrl) info.output = checked.resultUrl;
  if (checked.error) info.error = checked.error;
  if (checked.readFailed) info.readFailed = true;
  return info;
}

/** A status read of the family: progress by status, the result and the service's reason when given. */
export function taskStatusInfo(status: GenerationStatus, message: string, output?: string, error?: string): TaskStatusInfo {
  const info: TaskStatusInfo = { status, progress: statusProgress(status), message, timestamp: new Date() };
  if (output) info.output = output;
  if (error) info.error = error;
  return info;
}
