import { beforeEach, describe, expect, it, vi } from 'vitest';
import { SCHEDULER_STORAGE_KEY, type ScheduledTask, TaskScheduler } from './taskScheduler';

beforeEach(() => {
  localStorage.clear();
  for (const channel of ['log', 'info', 'warn', 'error'] as const) vi.spyOn(console, channel).mockImplementation(() => {});
});

const running = (scheduler: TaskScheduler) => scheduler.getTasksByStatus('running').map((task) => task.prompt);
const add = (scheduler: TaskScheduler, prompt: string, priority?: ScheduledTask['priority']) =>
  scheduler.addTask({ type: 'image', provider: 'kling', prompt, priority });

describe('TaskScheduler queue', () => {
  it('starts each job at once while fewer than three run; then by priority, first in first out within one', () => {
    vi.useFakeTimers();
    const scheduler = new TaskScheduler();
    const ids = ['a', 'b', 'c'].map((prompt) => add(scheduler, prompt));
    expect(running(scheduler)).toEqual(['a', 'b', 'c']);
    add(scheduler, 'low-1', 'low');
    vi.advanceTimersByTime(1);
    add(scheduler, 'medium-1');
    vi.advanceTimersByTime(1);
    add(scheduler, 'high-1', 'high');
    vi.advanceTimersByTime(1);
    add(scheduler, 'medium-2');
    vi.advanceTimersByTime(1);
    add(scheduler, 'high-2', 'high');
    expect(scheduler.getStats()).toMatchObject({ running: 3, pending: 5 });

    const order: string[] = [];
    scheduler.subscribe((tasks) => {
      for (const task of tasks) if (task.status === 'running' && !order.includes(task.prompt)) order.push(task.prompt);
    });
    scheduler.completeTask(ids[0], {});
    scheduler.failTask(ids[1], 'boom');
    scheduler.cancelTask(ids[2]);
    for (const prompt of ['high-1', 'high-2', 'medium-1']) {
      const task = scheduler.getAllTasks().find((t) => t.prompt === prompt)!;
      scheduler.completeTask(task.id, {});
    }
    expect(order.filter((prompt) => !['a', 'b', 'c'].includes(prompt))).toEqual(['high-1', 'high-2', 'medium-1', 'medium-2', 'low-1']);
    vi.useRealTimers();
  });

  it('a listener that adds a job during an announcement never starts a fourth', () => {
    const scheduler = new TaskScheduler();
    let added = false;
    let most = 0;
    scheduler.subscribe((tasks) => {
      most = Math.max(most, tasks.filter((task) => task.status === 'running').length);
      if (!added && tasks.some((task) => task.status === 'running')) {
        added = true;
        add(scheduler, 'from listener');
      }
    });
    ['a', 'b', 'c'].forEach((prompt) => add(scheduler, prompt));
    add(scheduler, 'd');
    expect(most).toBe(3);
    expect(scheduler.getStats()).toMatchObject({ running: 3, pending: 2 });
    const first = scheduler.getTasksByStatus('running')[0];
    scheduler.completeTask(first.id, {});
    expect(scheduler.getStats()).toMatchObject({ running: 3, pending: 1 });
  });

  it('clearCompletedTasks keeps failed jobs; retry puts a failed job back in the queue', () => {
    const scheduler = new TaskScheduler();
    const [done, failed, cancelled] = ['done', 'failed', 'cancelled'].map((prompt) => add(scheduler, prompt));
    scheduler.completeTask(done, { ok: true });
    scheduler.failTask(failed, 'service refused');
    scheduler.cancelTask(cancelled);
    scheduler.clearCompletedTasks();
    expect(scheduler.getAllTasks().map((task) => [task.prompt, task.status])).toEqual([['failed', 'failed']]);
    scheduler.retryTask(failed);
    const retried = scheduler.getTask(failed)!;
    expect(retried).toMatchObject({ status: 'running', progress: 0 });
    expect(retried.error).toBeUndefined();
    expect(retried.completedAt).toBeUndefined();
  });

  it('jobs are stored as JSON with ISO times and read back as times; running ones take no slot after a restart', () => {
    const first = new TaskScheduler();
    const id = add(first, 'kept');
    const stored = JSON.parse(localStorage.getItem(SCHEDULER_STORAGE_KEY)!);
    expect(stored[0]).toMatchObject({ id, status: 'running', createdAt: expect.stringMatching(/^\d{4}-\d\d-\d\dT/) });
    const second = new TaskScheduler();
    expect(second.getTask(id)!.createdAt).toBeInstanceOf(Date);
    expect(second.holdsSlot(id)).toBe(false);
    ['x', 'y', 'z'].forEach((prompt) => add(second, prompt));
    expect(second.getStats().running).toBe(4);
  });

  it('a stored list of the wrong shape loads what is sound and nothing else', () => {
    localStorage.setItem(SCHEDULER_STORAGE_KEY, JSON.stringify([{ id: 'ok', status: 'failed', createdAt: 'x' }, { id: 3 }, 'junk', { __proto__: { evil: 1 }, id: 'p', status: 'nope' }]));
    const scheduler = new TaskScheduler();
    expect(scheduler.getAllTasks().map((task) => task.id)).toEqual(['ok']);
    localStorage.setItem(SCHEDULER_STORAGE_KEY, '{not json');
    expect(new TaskScheduler().getAllTasks()).toEqual([]);
  });

  it('a full storage keeps the jobs in memory', () => {
    const scheduler = new TaskScheduler();
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    const id = add(scheduler, 'kept');
    expect(scheduler.getTask(id)).toBeDefined();
  });
});
