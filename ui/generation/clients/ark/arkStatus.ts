import { valueAt } from '../../../base/plainObject';
import type { GenerationStatus } from '../generationTypes';

type StatusTable = Readonly<Record<string, GenerationStatus>>;

const common: StatusTable = {
  pending: 'pending',
  queued: 'pending',
  wait: 'pending',
  processing: 'processing',
  running: 'processing',
  doing: 'processing',
  completed: 'completed',
  succeed: 'completed',
  success: 'completed',
  succeeded: 'completed',
  failed: 'failed',
  fail: 'failed',
  error: 'failed',
  // A task stopped before it ran has ended: no result will come.
  cancelled: 'failed',
};

/** The service's status word (any letter case) as one of the four statuses; unknown words are pending. */
export function mapArkStatus(word: unknown): GenerationStatus {
  const lower = String(word ?? '').toLowerCase();
  return Object.hasOwn(common, lower) ? common[lower] : 'pending';
}

const doubaoMessages: Readonly<Record<string, string>> = {
  pending: '任务等待中...',
  queued: '任务排队中...',
  processing: '处理中...',
  running: '运行中...',
  completed: '生成完成',
  succeed: '生成成功',
  failed: '生成失败',
  cancelled: '任务已取消',
};

const doubaoVideoMessages: Readonly<Record<string, string>> = {
  ...doubaoMessages,
  succeeded: '生成成功',
  success: '生成成功',
};

function lookupMessage(table: Readonly<Record<string, string>>, word: string): string {
  const lower = String(word).toLowerCase();
  return Object.hasOwn(table, lower) ? table[lower] : `状态: ${word}`;
}

export function doubaoStatusMessage(word: string): string {
  return lookupMessage(doubaoMessages, word);
}

export function doubaoVideoStatusMessage(word: string): string {
  return lookupMessage(doubaoVideoMessages, word);
}

const huaweiMessages: Readonly<Record<GenerationStatus, string>> = {
  pending: '任务等待中...',
  processing: '视频生成中...',
  completed: '生成完成',
  failed: '生成失败',
};

export function huaweiStatusMessage(status: GenerationStatus): string {
  return huaweiMessages[status];
}

const huaweiSizes: Readonly<Record<string, string>> = {
  '480p': '480x832',
  '720p': '720x1280',
  '1080p': '1080x1920',
  '16:9': '1280x720',
  '9:16': '720x1280',
  '1:1': '1024x1024',
  '4:3': '1024x768',
  '21:9': '1920x816',
  '3:4': '768x1024',
  '4:5': '768x960',
};

export function toHuaweiVideoSize(value: string): string {
  return Object.hasOwn(huaweiSizes, value) ? huaweiSizes[value] : '720x1280';
}

/** The service's status word of a status read. */
export function arkStatusWord(answer: unknown): string {
  const word = valueAt(answer, 'status') ?? valueAt(answer, 'output', 'status');
  return typeof word === 'string' && word !== '' ? word : 'pending';
}

export function firstText(...values: unknown[]): string | undefined {
  for (const value of values) if (typeof value === 'string' && value !== '') return value;
  return undefined;
}

/** The reason an ARK task answer gives for its failure, when it gives one. */
export function arkFailureReason(answer: unknown): string | undefined {
  const error = (answer as { error?: unknown } | null)?.error;
  if (typeof error === 'string' && error) return error;
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === 'string' && message ? message : undefined;
}
