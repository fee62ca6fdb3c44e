// An in-memory register of task records, used by whole-workflow runs before
// they hand their tasks to the task store.
import { generateId } from '../../base/generateId';
import type { GenerationTask, TaskKind } from './taskTypes';

type Listener = (tasks: GenerationTask[]) => void;

export interface TaskStats {
  total: number;
  processing: number;
  completed: number;
  failed: number;
  byType: Record<string, number>;
}

export class TaskManager {
  private static instance: TaskManager | null = null;

  static getInstance(): TaskManager {
    if (!TaskManager.instance) TaskManager.instance = new TaskManager();
    return TaskManager.instance;
  }

  private tasks = new Map<string, GenerationTask>();
  private listeners: Listener[] = [];
  private loaded = new Set<string>();
  private maxTasks = 100;

  private announce(): void {
    const all = this.getAllTasks();
    for (const listener of [...this.listeners]) listener(all);
  }

  private keep(task: GenerationTask): GenerationTask {
    this.tasks.set(task.id, task);
    this.announce();
    return task;
  }

  createProcessingTask(nodeId: string, type: TaskKind): GenerationTask {
    return this.keep({
      id: generateId(),
      nodeId,
      type,
      status: 'processing',
      priority: 'normal',
      progress: 0,
      createdAt: new Date().toISOString(),
    });
  }

  createCompletedTask(task: GenerationTask, resultUrl: string): GenerationTask {
    return this.keep({ ...task, status: 'completed', progress: 100, resultUrl, completedAt: new Date().toISOString() });
  }

  createFailedTask(task: GenerationTask, error: string): GenerationTask {
    return this.keep({ ...task, status: 'failed', error, completedAt: new Date().toISOString() });
  }

  updateTask(id: string, patch: Partial<GenerationTask>): GenerationTask | null {
    const task = this.tasks.get(id);
    if (!task) return null;
    return this.keep({ ...task, ...patch });
  }

  getTask(id: string): GenerationTask | undefined {
    return this.tasks.get(id);
  }

  getAllTasks(): GenerationTask[] {
    return [...this.tasks.values()];
  }

  getTasksByNodeId(nodeId: string): GenerationTask[] {
    return this.getAllTasks().filter((task) => task.nodeId === nodeId);
  }

  deleteTask(id: string): boolean {
    const removed = this.tasks.delete(id);
    if (removed) this.announce();
    return removed;
  }

  cleanupOldTasks(hours = 24): void {
    const limit = Date.now() - hours * 3_600_000;
    for (const [id, task] of this.tasks) {
      if (task.completedAt && Date.parse(task.completedAt) < limit) this.tasks.delete(id);
    }
    this.announce();
  }

  setMaxTasks(n: number): void {
    this.maxTasks = n;
    if (this.tasks.size <= n) return;
    const oldestFirst = this.getAllTasks().sort((a, b) => Date.parse(a.createdAt) - Date.parse(b.createdAt));
    for (const task of oldestFirst.slice(0, this.tasks.size - n)) this.tasks.delete(task.id);
    this.announce();
  }

  getMaxTasks(): number {
    return this.maxTasks;
  }

  getTaskStats(): TaskStats {
    const stats: TaskStats = { total: 0, processing: 0, completed: 0, failed: 0, byType: {} };
    for (const task of this.tasks.values()) {
      stats.total += 1;
      if (task.status === 'processing') stats.processing += 1;
      if (task.status === 'completed') stats.completed += 1;
      if (task.status === 'failed') stats.failed += 1;
      stats.byType[task.type] = (stats.byType[task.type] ?? 0) + 1;
    }
    return stats;
  }

  loadTaskData(id: string): Promise<GenerationTask | null> {
    if (this.loaded.has(id)) return Promise.resolve(this.tasks.get(id) ?? null);
    return new Promise((resolve) =>
      setTimeout(() => {
        const task = this.tasks.get(id) ?? null;
        if (task) this.loaded.add(id);
        resolve(task);
      }, 100),
    );
  }

  cleanupUnusedTasks(nodeIds: string[]): void {
    const wanted = new Set(nodeIds);
    for (const id of [...this.loaded]) {
      const task = this.tasks.get(id);
      if (!task || !wanted.has(task.nodeId)) this.loaded.delete(id);
    }
  }

  addListener(listener: Listener): void {
    this.listeners.push(listener);
  }

  removeListener(listener: Listener): void {
    this.listeners = this.listeners.filter((candidate) => candidate !== listener);
  }
}
