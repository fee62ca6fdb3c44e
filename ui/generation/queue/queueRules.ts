// What the generation queue panel shows and changes, apart from its drawing.
import type { GenerationTask, TaskStatus } from '../tasks/taskTypes';

export const QUEUE_MIN_WIDTH = 240;
export const QUEUE_MAX_WIDTH = 600;
export const QUEUE_DEFAULT_WIDTH = 320;

export const statusText: Record<string, string> = {
  pending: '等待中',
  processing: '生成中',
  completed: '已完成',
  failed: '失败',
};

export function statusLabel(status: TaskStatus | string): string {
  return Object.hasOwn(statusText, status) ? statusText[status] : String(status);
}

export const isFinished = (task: GenerationTask) => task.status === 'completed' || task.status === 'failed';

function createdMs(task: GenerationTask): number {
  const ms = Date.parse(task.createdAt);
  return Number.isNaN(ms) ? 0 : ms;
}

export function newestFirst(tasks: Record<string, GenerationTask>): GenerationTask[] {
  return Object.values(tasks).sort((a, b) => createdMs(b) - createdMs(a));
}

/** The ids "清除已完成" removes: finished runs only; running, waiting and paused ones stay. */
export function finishedTaskIds(tasks: Record<string, GenerationTask>): string[] {
  return Object.values(tasks).filter(isFinished).map((task) => task.id);
}

/** What "重新生成" merges into a finished task: it waits again; its result stays. */
export const regeneratePatch: Partial<GenerationTask> = { status: 'pending', progress: 0, error: undefined };

/** The width while dragging the left strip: moving left widens the panel. */
export function draggedWidth(startWidth: number, startX: number, pointerX: number): number {
  return Math.min(QUEUE_MAX_WIDTH, Math.max(QUEUE_MIN_WIDTH, startWidth + (startX - pointerX)));
}

export interface QueueCounts {
  total: number;
  processing: number;
  pending: number;
  completed: number;
}

export function countTasks(tasks: Record<string, GenerationTask>): QueueCounts {
  const list = Object.values(tasks);
  const count = (status: TaskStatus) => list.filter((task) => task.status === status).length;
  return { total: list.length, processing: count('processing'), pending: count('pending'), completed: count('completed') };
}
