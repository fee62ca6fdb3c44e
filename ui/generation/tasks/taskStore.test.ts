import { beforeEach, describe, expect, it, vi } from 'vitest';
import { failInterruptedTasks, sortTasks, TASK_STORAGE_KEY, useTaskStore } from './taskStore';
import { TaskManager } from './taskManager';
import type { GenerationTask } from './taskTypes';

const task = (fields: Partial<GenerationTask>): GenerationTask =>
  ({ id: 't', nodeId: 'n', type: 'image', status: 'processing', priority: 'normal', progress: 0, createdAt: '', ...fields }) as GenerationTask;

beforeEach(() => {
  localStorage.clear();
  useTaskStore.setState({ tasks: {}, isRunning: false, executionProgress: { completed: 0, total: 0, runningNodes: [] } });
});

describe('task store', () => {
  it('adds with defaults the caller may override, always stamping createdAt now', () => {
    const before = Date.now();
    useTaskStore.getState().addTask({ id: 'a', nodeId: 'n', type: 'image', status: 'processing', priority: 'high', createdAt: '2025-01-01T00:00:00.000Z' });
    const stored = useTaskStore.getState().tasks.a;
    expect(stored.priority).toBe('high');
    expect(stored.progress).toBe(0);
    expect(Date.parse(stored.createdAt)).toBeGreaterThanOrEqual(before);
    expect(JSON.parse(localStorage.getItem(TASK_STORAGE_KEY)!)).toMatchObject({ version: 1, state: { tasks: { a: { id: 'a' } } } });
  });

  it('does not bring back a removed task when a late update arrives', () => {
    const store = useTaskStore.getState();
    store.addTask({ id: 'a', nodeId: 'n', type: 'image', status: 'processing' });
    store.removeTask('a');
    store.updateTask('a', { progress: 50 });
    expect(useTaskStore.getState().tasks).toEqual({});
  });

  it.each([
    ['pause a completed task', 'completed', 'pauseTask', 'completed'],
    ['pause a processing task', 'processing', 'pauseTask', 'paused'],
    ['resume a processing task', 'processing', 'resumeTask', 'processing'],
    ['resume a paused task', 'paused', 'resumeTask', 'processing'],
  ] as const)('%s', (_name, status, action, expected) => {
    useTaskStore.setState({ tasks: { a: task({ id: 'a', status }) } });
    useTaskStore.getState()[action]('a');
    expect(useTaskStore.getState().tasks.a.status).toBe(expected);
  });

  it('retry clears the outcome and puts the task back to pending', () => {
    useTaskStore.setState({ tasks: { a: task({ id: 'a', status: 'failed', progress: 40, error: 'x', completedAt: 'c', pausedAt: 'p' }) } });
    useTaskStore.getState().retryTask('a');
    const retried = useTaskStore.getState().tasks.a;
    expect(retried).toMatchObject({ status: 'pending', progress: 0 });
    expect(retried).not.toHaveProperty('error');
    expect(retried).not.toHaveProperty('completedAt');
    expect(retried).not.toHaveProperty('pausedAt');
  });

  it('sorts by priority weight, then oldest first', () => {
    const sorted = sortTasks([
      task({ id: 'a', priority: 'normal', createdAt: '2026-01-01T10:00:00Z' }),
      task({ id: 'b', priority: 'urgent', createdAt: '2026-01-01T11:00:00Z' }),
      task({ id: 'c', priority: 'normal', createdAt: '2026-01-01T09:00:00Z' }),
      task({ id: 'd', priority: 'low', createdAt: '2026-01-01T08:00:00Z' }),
    ]);
    expect(sorted.map((t) => t.id)).toEqual(['b', 'c', 'a', 'd']);
  });

  it('fails runs the previous session left processing, keeping the others', () => {
    const tasks = failInterruptedTasks({
      a: task({ id: 'a', status: 'processing' }),
      b: task({ id: 'b', status: 'completed', resultUrl: 'u' }),
    });
    expect(tasks.a).toMatchObject({ status: 'failed', error: '任务已中断' });
    expect(tasks.b).toMatchObject({ status: 'completed', resultUrl: 'u' });
  });
});

describe('task store record', () => {
  it('is rewritten when the task list changes, not when only the run flag or progress does', () => {
    const store = useTaskStore.getState();
    store.addTask({ id: 'w1', nodeId: 'n', type: 'image', status: 'processing' });
    const writes = vi.spyOn(Storage.prototype, 'setItem');
    store.setIsRunning(true);
    store.setExecutionProgress({ completed: 1, total: 2, runningNodes: ['n'] });
    store.resetExecutionProgress();
    expect(writes).not.toHaveBeenCalled();
    store.updateTask('w1', { progress: 40 });
    expect(writes).toHaveBeenCalledTimes(1);
    expect(JSON.parse(localStorage.getItem(TASK_STORAGE_KEY)!).state.tasks.w1.progress).toBe(40);
    store.setIsRunning(false);
  });
});

describe('task manager', () => {
  it('keeps the progress of a failed task and sets a completed one to 100', () => {
    const manager = new TaskManager();
    const seen: number[] = [];
    manager.addListener((all) => seen.push(all.length));
    const created = manager.createProcessingTask('n1', 'video');
    manager.updateTask(created.id, { progress: 30 });
    expect(manager.createFailedTask(manager.getTask(created.id)!, 'boom')).toMatchObject({ progress: 30, status: 'failed', error: 'boom' });
    expect(manager.createCompletedTask(created, 'http://r')).toMatchObject({ progress: 100, status: 'completed', resultUrl: 'http://r' });
    expect(manager.updateTask('missing', { progress: 1 })).toBeNull();
    expect(manager.deleteTask('missing')).toBe(false);
    expect(seen).toEqual([1, 1, 1, 1]);
    expect(manager.getTaskStats()).toEqual({ total: 1, processing: 0, completed: 1, failed: 0, byType: { video: 1 } });
  });

  it('trims to the newest tasks only when told to', () => {
    const manager = new TaskManager();
    for (let i = 0; i < 3; i += 1) {
      const created = manager.createProcessingTask(`n${i}`, 'image');
      manager.updateTask(created.id, { createdAt: new Date(2026, 0, 1, i).toISOString() });
    }
    manager.setMaxTasks(2);
    expect(manager.getAllTasks().map((t) => t.nodeId).sort()).toEqual(['n1', 'n2']);
  });
});
