import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  ALERTS_STORAGE_KEY,
  BENCHMARKS_STORAGE_KEY,
  CONFIG_STORAGE_KEY,
  LOAD_FAILED,
  PerformanceMonitor,
  SAVE_FAILED,
} from './PerformanceMonitor';
import { FAILURES_ADVICE, HIGH_MEMORY_ADVICE, SLOW_RUNS_ADVICE } from './reportRules';
import type { MetricThreshold } from './performanceTypes';

const MIB = 1_048_576;

function memoryStorage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  return { items, getItem: (key: string) => items.get(key) ?? null, setItem: (key: string, value: string) => void items.set(key, value) };
}

// A monitor whose heap reads what the test sets; the clock is the fake timers' clock.
function makeMonitor(options: { initial?: Record<string, string>; autoStart?: boolean } = {}) {
  const storage = memoryStorage(options.initial);
  const heap = { usedJSHeapSize: 0, jsHeapSizeLimit: 2048 * MIB };
  const monitor = new PerformanceMonitor({ storage: () => storage, readHeap: () => heap, autoStart: options.autoStart });
  return { monitor, storage, heap };
}

// Thresholds on memoryUsage alone, set so the heap share drives the alerts.
const memoryOnly: MetricThreshold[] = [{ metric: 'memoryUsage', warningThreshold: 70, criticalThreshold: 90, enabled: true }];
const useShare = (heap: { usedJSHeapSize: number }, percent: number) => (heap.usedJSHeapSize = (percent / 100) * 2048 * MIB);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2026-03-01T10:00:00Z'));
});

afterEach(() => {
  vi.useRealTimers();
});

describe('sampling', () => {
  it('takes the heap share and reports 0 for what the web view cannot see', () => {
    const { monitor, heap } = makeMonitor();
    heap.usedJSHeapSize = 300 * MIB;
    const sample = monitor.collectMetrics();
    expect(sample).toMatchObject({ memoryUsedMB: 300, memoryTotalMB: 2048, memoryUsage: 14.6484375, cpuUsage: 0, diskReadMBps: 0, networkTxMBps: 0, diskSpaceUsedGB: 0 });
    expect(monitor.getAlerts()).toEqual([]);
  });

  it('without heap figures reads 0 of 2048 MB', () => {
    const monitor = new PerformanceMonitor({ storage: () => memoryStorage(), readHeap: () => null });
    expect(monitor.collectMetrics()).toMatchObject({ memoryUsedMB: 0, memoryTotalMB: 2048, memoryUsage: 0 });
  });

  it('samples every second once started; pausing stops the samples and survives a restart', () => {
    const { monitor, storage } = makeMonitor({ autoStart: true });
    vi.advanceTimersByTime(3000);
    expect(monitor.getMetrics()).toHaveLength(3);
    monitor.updateConfig({ enabled: false });
    vi.advanceTimersByTime(5000);
    expect(monitor.getMetrics()).toHaveLength(3);
    monitor.destroy();
    const restarted = new PerformanceMonitor({ storage: () => storage, readHeap: () => null, autoStart: true });
    vi.advanceTimersByTime(5000);
    expect(restarted.getMetrics()).toHaveLength(0);
    restarted.updateConfig({ enabled: true });
    vi.advanceTimersByTime(1000);
    expect(restarted.getMetrics()).toHaveLength(1);
    restarted.destroy();
  });

  it('clamps the sampling interval to 100 ms and restarts on a new interval', () => {
    const { monitor } = makeMonitor({ autoStart: true });
    monitor.updateConfig({ sampleIntervalMs: 1 });
    vi.advanceTimersByTime(1000);
    expect(monitor.getMetrics()).toHaveLength(10);
    monitor.destroy();
  });

  it('keeps at most maxMetricsHistory samples, dropping the oldest', () => {
    const { monitor } = makeMonitor();
    monitor.updateConfig({ maxMetricsHistory: 3 });
    for (let i = 0; i < 5; i += 1) {
      vi.advanceTimersByTime(1000);
      monitor.collectMetrics();
    }
    const samples = monitor.getMetrics();
    expect(samples).toHaveLength(3);
    expect(samples[0].timestamp).toBe('2026-03-01T10:00:03.000Z');
  });
});

describe('alerts', () => {
  it.each([
    [69.99, []],
    [70, [['warning', 70]]],
    [89.99, [['warning', 70]]],
    [90, [['critical', 90]]],
    [99, [['critical', 90]]],
  ])('a value of %s raises %j', (value, expected) => {
    const { monitor, heap } = makeMonitor();
    monitor.updateConfig({ thresholds: memoryOnly });
    useShare(heap, value);
    monitor.collectMetrics();
    expect(monitor.getAlerts().map((alert) => [alert.level, alert.threshold])).toEqual(expected);
  });

  it('writes the message with two decimals and the threshold', () => {
    const { monitor, heap } = makeMonitor();
    monitor.updateConfig({ thresholds: memoryOnly });
    useShare(heap, 91.234);
    monitor.collectMetrics();
    expect(monitor.getAlerts()[0].message).toBe('memoryUsage 超出阈值: 91.23 (阈值: 90)');
  });

  it('a value that stays above the threshold for a minute raises one alert until it is acknowledged', () => {
    const { monitor, heap } = makeMonitor({ autoStart: true });
    monitor.updateConfig({ thresholds: memoryOnly });
    useShare(heap, 95);
    vi.advanceTimersByTime(60_000);
    expect(monitor.getMetrics()).toHaveLength(60);
    expect(monitor.getAlerts()).toHaveLength(1);
    monitor.acknowledgeAlert(monitor.getAlerts()[0].id);
    vi.advanceTimersByTime(1000);
    expect(monitor.getAlerts().map((alert) => alert.acknowledged)).toEqual([false, true]);
    monitor.destroy();
  });

  it('the 101st alert pushes out the oldest', () => {
    const { monitor, heap } = makeMonitor();
    monitor.updateConfig({ thresholds: memoryOnly });
    useShare(heap, 95);
    const raised: string[] = [];
    for (let i = 0; i < 101; i += 1) {
      monitor.collectMetrics();
      const newest = monitor.getAlerts()[0];
      raised.push(newest.id);
      monitor.acknowledgeAlert(newest.id);
    }
    const kept = monitor.getAlerts().map((alert) => alert.id);
    expect(kept).toHaveLength(100);
    expect(kept[0]).toBe(raised[100]);
    expect(kept).not.toContain(raised[0]);
    expect(kept.at(-1)).toBe(raised[1]);
  });

  it('acknowledge all, clear, and the alerts kept across a restart', () => {
    const { monitor, heap, storage } = makeMonitor();
    monitor.updateConfig({ thresholds: memoryOnly });
    useShare(heap, 80);
    monitor.collectMetrics();
    useShare(heap, 95);
    monitor.collectMetrics();
    monitor.acknowledgeAllAlerts();
    expect(monitor.getAlerts().every((alert) => alert.acknowledged)).toBe(true);
    const restarted = new PerformanceMonitor({ storage: () => storage, readHeap: () => null });
    expect(restarted.getAlerts()).toHaveLength(2);
    expect(restarted.getConfig().thresholds).toEqual(memoryOnly);
    monitor.clearAlerts();
    expect(JSON.parse(storage.items.get(ALERTS_STORAGE_KEY)!)).toEqual([]);
  });

  it('does not check samples with autoAlert off', () => {
    const { monitor, heap } = makeMonitor();
    monitor.updateConfig({ thresholds: memoryOnly, autoAlert: false });
    useShare(heap, 99);
    monitor.collectMetrics();
    expect(monitor.getAlerts()).toEqual([]);
  });
});

describe('workflow executions', () => {
  it.each([
    [5 * 60_000, 'warning'],
    [10 * 60_000, 'critical'],
  ])('an execution ending after %i ms raises a %s workflowDuration alert', (duration, level) => {
    const { monitor } = makeMonitor();
    const id = monitor.startWorkflowExecution([{}, {}]);
    vi.advanceTimersByTime(duration);
    expect(monitor.endWorkflowExecution(id, 'completed')).toMatchObject({ status: 'completed', totalDurationMs: duration });
    expect(monitor.getAlerts()).toMatchObject([{ metric: 'workflowDuration', level }]);
    expect(monitor.getActiveWorkflowId()).toBeNull();
  });

  it('records nodes of the active execution only, counts outcomes and checks node durations', () => {
    const { monitor } = makeMonitor();
    const seen: string[] = [];
    monitor.subscribeToWorkflow((execution) => seen.push(execution.status));
    monitor.startNodeExecution('early', { type: 'x' }, {});
    const id = monitor.startWorkflowExecution([1, 2, 3]);
    monitor.startNodeExecution('a', { type: 'generic', data: { type: 'imageGen' } }, { prompt: 'p' });
    monitor.startNodeExecution('b', { type: 'textInput' }, {});
    vi.advanceTimersByTime(31_000);
    monitor.endNodeExecution('a', 'completed', { url: 'u' });
    monitor.endNodeExecution('b', 'failed', undefined, 'boom');
    monitor.endNodeExecution('never-started', 'completed');
    const [execution] = monitor.getWorkflowExecutions();
    expect(execution).toMatchObject({ executionId: id, totalNodes: 3, completedNodes: 1, failedNodes: 1 });
    expect(execution.nodeMetrics.get('a')).toMatchObject({ nodeType: 'imageGen', durationMs: 31_000, status: 'completed' });
    expect(execution.nodeMetrics.get('b')).toMatchObject({ nodeType: 'textInput', error: 'boom' });
    expect(execution.nodeMetrics.has('early')).toBe(false);
    expect(monitor.getAlerts()).toMatchObject([{ metric: 'nodeDuration', level: 'warning' }]);
    expect(seen).toEqual(['running', 'running', 'running', 'running', 'running']);
  });
});

describe('benchmarks and reports', () => {
  function runWorkflow(monitor: PerformanceMonitor, durationMs: number, status: string, nodeDurations: number[] = []) {
    const id = monitor.startWorkflowExecution(nodeDurations);
    nodeDurations.forEach((ms, i) => {
      monitor.startNodeExecution(`n${i}`, {}, {});
      vi.advanceTimersByTime(ms);
      monitor.endNodeExecution(`n${i}`, 'completed');
    });
    vi.advanceTimersByTime(durationMs - nodeDurations.reduce((a, b) => a + b, 0));
    monitor.endWorkflowExecution(id, status);
  }

  it('averages the last ten completed executions; only the first benchmark is the baseline', () => {
    const { monitor, heap, storage } = makeMonitor();
    monitor.updateConfig({ thresholds: [] });
    heap.usedJSHeapSize = 512 * MIB;
    monitor.collectMetrics();
    heap.usedJSHeapSize = 100 * MIB;
    monitor.collectMetrics();
    runWorkflow(monitor, 99_000, 'completed', [1000]);
    for (let i = 0; i < 10; i += 1) runWorkflow(monitor, 2000, 'completed', [500, 1500]);
    runWorkflow(monitor, 50_000, 'failed', [40_000]);
    const first = monitor.createBenchmark('Start', 'first');
    expect(first.metrics).toEqual({ averageWorkflowDurationMs: 2000, averageNodeDurationMs: 1000, memoryPeakMB: 512, totalApiCalls: 0 });
    expect(first.baseline).toBe(true);
    expect(monitor.createBenchmark('Later', '').baseline).toBe(false);
    const restarted = new PerformanceMonitor({ storage: () => storage, readHeap: () => null });
    expect(restarted.getBenchmarks().map((b) => [b.name, b.baseline])).toEqual([['Start', true], ['Later', false]]);
    expect(JSON.parse(storage.items.get(BENCHMARKS_STORAGE_KEY)!)).toHaveLength(2);
  });

  it('a benchmark with nothing recorded is all zeros', () => {
    const { monitor } = makeMonitor();
    expect(monitor.createBenchmark('Empty', '').metrics).toEqual({ averageWorkflowDurationMs: 0, averageNodeDurationMs: 0, memoryPeakMB: 0, totalApiCalls: 0 });
  });

  it.each([
    [2, [FAILURES_ADVICE]],
    [1, []],
  ])('ten executions with %i failed give %j', (failed, advice) => {
    const { monitor } = makeMonitor();
    for (let i = 0; i < 10; i += 1) runWorkflow(monitor, 1000, i < failed ? 'failed' : 'completed');
    const report = monitor.generateReport();
    expect(report.summary).toMatchObject({ totalExecutions: 10, failedExecutions: failed, successfulExecutions: 10 - failed, averageDurationMs: 1000, totalApiCalls: 0 });
    expect(report.recommendations).toEqual(advice);
  });

  it('takes only the last hour and advises on slow runs and high memory', () => {
    const { monitor, heap } = makeMonitor();
    monitor.updateConfig({ thresholds: [] });
    heap.usedJSHeapSize = 1500 * MIB;
    monitor.collectMetrics();
    runWorkflow(monitor, 1000, 'completed');
    vi.advanceTimersByTime(3_600_000);
    heap.usedJSHeapSize = 1001 * MIB;
    monitor.collectMetrics();
    runWorkflow(monitor, 61_000, 'completed');
    const report = monitor.generateReport();
    expect(report.summary).toMatchObject({ totalExecutions: 1, averageDurationMs: 61_000, peakMemoryMB: 1001 });
    expect(report.performanceMetrics).toHaveLength(1);
    expect(report.recommendations).toEqual([SLOW_RUNS_ADVICE, HIGH_MEMORY_ADVICE]);
    expect(Date.parse(report.endTime) - Date.parse(report.startTime)).toBe(3_600_000);
  });
});

describe('background tasks', () => {
  it('runs at most two at a time, by priority then in order added', async () => {
    vi.useRealTimers();
    const { monitor } = makeMonitor();
    const started: string[] = [];
    const finish = new Map<string, () => void>();
    const work = (name: string) => () => {
      started.push(name);
      return new Promise<void>((resolve) => finish.set(name, resolve));
    };
    monitor.addBackgroundTask('workflow', 'low', {}, work('low'));
    monitor.addBackgroundTask('node', 'normal', {}, work('normal-1'));
    monitor.addBackgroundTask('api', 'urgent', {}, work('urgent'));
    monitor.addBackgroundTask('api', 'normal', {}, work('normal-2'));
    monitor.addBackgroundTask('api', 'high', {}, work('high'));
    expect(started).toEqual(['low', 'normal-1']);
    finish.get('low')!();
    await vi.waitFor(() => expect(started).toEqual(['low', 'normal-1', 'urgent']));
    finish.get('normal-1')!();
    await vi.waitFor(() => expect(started).toHaveLength(4));
    finish.get('urgent')!();
    await vi.waitFor(() => expect(started).toEqual(['low', 'normal-1', 'urgent', 'high', 'normal-2']));
    expect(monitor.getBackgroundTasks().filter((task) => task.status === 'running')).toHaveLength(2);
  });

  it('ends completed with progress 100, or failed when the work throws; progress only while running', async () => {
    vi.useRealTimers();
    const { monitor } = makeMonitor();
    let report: (percent: number) => void = () => {};
    let finish: () => void = () => {};
    const ok = monitor.addBackgroundTask('workflow', 'normal', {}, (progress) => {
      report = progress;
      return new Promise<void>((resolve) => (finish = resolve));
    });
    const bad = monitor.addBackgroundTask('api', 'normal', {}, () => Promise.reject(new Error('no')));
    report(150);
    expect(monitor.getBackgroundTasks()[0].progress).toBe(100);
    report(-5);
    expect(monitor.getBackgroundTasks()[0].progress).toBe(0);
    finish();
    await vi.waitFor(() => expect(monitor.getBackgroundTasks().map((task) => task.status)).toEqual(['completed', 'failed']));
    const [done, failed] = monitor.getBackgroundTasks();
    expect(done).toMatchObject({ taskId: ok.taskId, progress: 100 });
    expect(done.completedAt).toBeDefined();
    expect(failed).toMatchObject({ taskId: bad.taskId, progress: 0 });
    monitor.updateBackgroundTaskProgress(ok.taskId, 10);
    expect(monitor.getBackgroundTasks()[0].progress).toBe(100);
  });
});

describe('storage', () => {
  it('a stored configuration missing fields takes the defaults; a broken key keeps what was read before it', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { monitor } = makeMonitor({
      initial: {
        [CONFIG_STORAGE_KEY]: JSON.stringify({ enabled: false, sampleIntervalMs: 'fast' }),
        [BENCHMARKS_STORAGE_KEY]: '[broken',
      },
    });
    expect(monitor.getConfig()).toMatchObject({ enabled: false, sampleIntervalMs: 1000, maxAlerts: 100 });
    expect(monitor.getConfig().thresholds).toHaveLength(5);
    expect(error).toHaveBeenCalledWith(LOAD_FAILED, expect.any(SyntaxError));
  });

  it('a failing write is logged and memory is unchanged', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const monitor = new PerformanceMonitor({
      storage: () => ({ getItem: () => null, setItem: () => { throw new Error('full'); } }),
      readHeap: () => null,
    });
    monitor.createBenchmark('a', '');
    expect(monitor.getBenchmarks()).toHaveLength(1);
    expect(error).toHaveBeenCalledWith(SAVE_FAILED, expect.any(Error));
  });
});
