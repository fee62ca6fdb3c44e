import { generateId } from '../../base/generateId';
import { Logger } from '../../base/logger';
import { readStored, storedTime, writeStored } from './storedRecords';
import { isRecord, safeFields } from '../../base/plainObject';

export const SCHEDULER_STORAGE_KEY = 'task-scheduler-tasks';

export type JobPriority = 'high' | 'medium' | 'low';
export type JobStatus = 'pending' | 'queued' | 'running' | 'completed' | 'failed' | 'cancelled';

export interface ScheduledTask {
  id: string;
  type: 'image' | 'video';
  provider: string;
  priority: JobPriority;
  parameters: Record<string, unknown>;
  prompt: string;
  status: JobStatus;
  progress: number;
  createdAt: Date;
  startedAt?: Date;
  completedAt?: Date;
  result?: unknown;
  error?: string;
}

export interface SchedulerConfig {
  maxConcurrent: number;
  defaultPriority: JobPriority;
}

export type NewTask = Pick<ScheduledTask, 'type' | 'provider'> & Partial<Pick<ScheduledTask, 'priority' | 'parameters' | 'prompt'>>;
export type TaskListener = (tasks: ScheduledTask[]) => void;

const priorityRank: Readonly<Record<JobPriority, number>> = { high: 0, medium: 1, low: 2 };
const finalStatuses = new Set<JobStatus>(['completed', 'failed', 'cancelled']);
const statuses = new Set<JobStatus>(['pending', 'queued', 'running', 'completed', 'failed', 'cancelled']);
const timeFields = ['createdAt', 'startedAt', 'completedAt'] as const;

/** A stored job, checked; null when it is not one. */
function restoredTask(stored: unknown): ScheduledTask | null {
  if (!isRecord(stored) || typeof stored.id !== 'string' || !statuses.has(stored.status as JobStatus)) return null;
  const task = safeFields(stored) as unknown as ScheduledTask;
  for (const field of timeFields) {
    const time = storedTime(stored[field]);
    if (time) task[field] = time;
    else delete task[field];
  }
  if (!task.createdAt) task.createdAt = new Date(0);
  if (!Object.hasOwn(priorityRank, task.priority)) task.priority = 'medium';
  if (typeof task.progress !== 'number') task.progress = 0;
  return task;
}

/**
 * Generation jobs with priorities, at most `maxConcurrent` marked running at a
 * time. The scheduler does no work itself: whoever added a job does it and
 * reports progress and the end, and each end frees a slot.
 */
export class TaskScheduler {
  private static instance: TaskScheduler | null = null;
  private readonly tasks = new Map<string, ScheduledTask>();
  private readonly running = new Set<string>();
  private readonly listeners = new Set<TaskListener>();
  private config: SchedulerConfig = { maxConcurrent: 3, defaultPriority: 'medium' };
  private processing = false;

  static getInstance(): TaskScheduler {
    TaskScheduler.instance ??= new TaskScheduler();
    return TaskScheduler.instance;
  }

  constructor() {
    this.load();
  }

  addTask(fields: NewTask): string {
    const id = generateId();
    const task: ScheduledTask = {
      parameters: {},
      prompt: '',
      ...fields,
      id,
      priority: fields.priority ?? this.config.defaultPriority,
      status: 'pending',
      progress: 0,
      createdAt: new Date(),
    };
    this.tasks.set(id, task);
    Logger.info(`任务已添加: ${id}`);
    this.announce();
    this.processQueue();
    return id;
  }

  getTask(id: string): ScheduledTask | undefined {
    return this.tasks.get(id);
  }

  getAllTasks(): ScheduledTask[] {
    return [...this.tasks.values()];
  }

  getTasksByStatus(status: JobStatus): ScheduledTask[] {
    return this.getAllTasks().filter((task) => task.status === status);
  }

  updateTask(id: string, partial: Partial<ScheduledTask>): void {
    const task = this.tasks.get(id);
    if (!task) return;
    const { id: _id, ...changes } = partial;
    Object.assign(task, changes);
    for (const [field, value] of Object.entries(changes)) if (value === undefined) delete (task as unknown as Record<string, unknown>)[field];
    this.announce();
    if (changes.status && finalStatuses.has(changes.status)) {
      this.running.delete(id);
      this.processQueue();
    }
  }

  cancelTask(id: string): void {
    const task = this.tasks.get(id);
    if (!task || !['pending', 'queued', 'running'].includes(task.status)) return;
    this.updateTask(id, { status: 'cancelled' });
    Logger.info(`任务已取消: ${id}`);
  }

  retryTask(id: string): void {
    const task = this.tasks.get(id);
    if (!task || task.status !== 'failed') return;
    this.updateTask(id, { status: 'pending', progress: 0, error: undefined, startedAt: undefined, completedAt: undefined });
    Logger.info(`任务已重试: ${id}`);
    this.processQueue();
  }

  deleteTask(id: string): void {
    if (!this.tasks.delete(id)) return;
    this.running.delete(id);
    Logger.info(`任务已删除: ${id}`);
    this.announce();
    this.processQueue();
  }

  /** Removes completed and cancelled jobs; failed ones stay to be retried. */
  clearCompletedTasks(): void {
    let removed = 0;
    for (const [id, task] of this.tasks) {
      if (task.status === 'completed' || task.status === 'cancelled') {
        this.tasks.delete(id);
        removed += 1;
      }
    }
    Logger.info(`已清除 ${removed} 个已完成/取消的任务`);
    this.announce();
  }

  updateProgress(id: string, progress: number): void {
    this.updateTask(id, { progress });
  }

  completeTask(id: string, result: unknown): void {
    this.updateTask(id, { status: 'completed', progress: 100, completedAt: new Date(), result });
    Logger.info(`任务完成: ${id}`);
  }

  failTask(id: string, error: string): void {
    this.updateTask(id, { status: 'failed', completedAt: new Date(), error });
    Logger.error(`任务失败: ${id}`, error);
  }

  getStats(): Record<'total' | JobStatus, number> {
    const stats = { total: 0, pending: 0, queued: 0, running: 0, completed: 0, failed: 0, cancelled: 0 };
    for (const task of this.tasks.values()) {
      stats.total += 1;
      stats[task.status] += 1;
    }
    return stats;
  }

  setConfig(partial: Partial<SchedulerConfig>): void {
    this.config = { ...this.config, ...partial };
    Logger.info('任务调度器配置已更新');
    this.processQueue();
  }

  getConfig(): SchedulerConfig {
    return { ...this.config };
  }

  subscribe(listener: TaskListener): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  /**
   * Starts waiting jobs while slots are free: high before medium before low,
   * oldest first within a priority. Starting announces, and a listener may add
   * or end jobs at once; the guard keeps such calls from starting jobs of
   * their own, and the loop picks up what they left waiting.
   */
  processQueue(): void {
    if (this.processing) return;
    this.processing = true;
    try {
      for (;;) {
        const free = this.config.maxConcurrent - this.running.size;
        if (free <= 0) return;
        const next = this.getTasksByStatus('pending').sort(
          (a, b) => priorityRank[a.priority] - priorityRank[b.priority] || a.createdAt.getTime() - b.createdAt.getTime(),
        )[0];
        if (!next) return;
        this.running.add(next.id);
        next.status = 'running';
        next.startedAt = new Date();
        Logger.info(`任务开始执行: ${next.id}`);
        this.announce();
      }
    } finally {
      this.processing = false;
    }
  }

  /** Whether the queue counts the job in one of its slots. */
  holdsSlot(id: string): boolean {
    return this.running.has(id);
  }

  private announce(): void {
    const list = this.getAllTasks();
    for (const listener of [...this.listeners]) {
      try {
        listener(list);
      } catch (error) {
        Logger.error('任务监听器出错:', error);
      }
    }
    const failure = writeStored(SCHEDULER_STORAGE_KEY, list);
    if (failure) Logger.error('保存任务失败:', failure);
  }

  private load(): void {
    try {
      const stored = readStored(SCHEDULER_STORAGE_KEY);
      if (!Array.isArray(stored)) return;
      for (const entry of stored) {
        const task = restoredTask(entry);
        if (task) this.tasks.set(task.id, task);
      }
    } catch (error) {
      Logger.error('加载任务失败:', error);
      this.tasks.clear();
    }
  }
}
