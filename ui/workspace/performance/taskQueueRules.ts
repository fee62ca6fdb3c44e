// Which queued background tasks start: by priority, then in the order added, at most two running.
import type { BackgroundTask, TaskPriority } from './performanceTypes';

export const MAX_RUNNING_TASKS = 2;
const RANK: Record<TaskPriority, number> = { urgent: 0, high: 1, normal: 2, low: 3 };

export function isTaskPriority(value: unknown): value is TaskPriority {
  return value === 'urgent' || value === 'high' || value === 'normal' || value === 'low';
}

/** The tasks to start now; the list is in the order added. */
export function tasksToStart(tasks: readonly BackgroundTask[]): BackgroundTask[] {
  const running = tasks.filter((task) => task.status === 'running').length;
  const free = Math.max(0, MAX_RUNNING_TASKS - running);
  const queued = tasks
    .map((task, order) => ({ task, order }))
    .filter(({ task }) => task.status === 'queued')
    .sort((a, b) => RANK[a.task.priority] - RANK[b.task.priority] || a.order - b.order);
  return queued.slice(0, free).map(({ task }) => task);
}
