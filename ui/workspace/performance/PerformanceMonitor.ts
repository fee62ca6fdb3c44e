// The performance monitor: samples once a second, alerts on thresholds, records
// reported workflow runs, keeps benchmarks, builds hour reports and runs a small
// queue of background tasks.
import { generateId } from '../../base/generateId';
import type { StorageBacking } from '../../base/safeStorage';
import { storedRecord, type StoredRecord } from '../../base/storedRecord';
import { durationBreach, raiseAlert, sampleBreaches, type Breach } from './alertRules';
import { benchmarkMetrics } from './benchmarkRules';
import { buildSample, readHeap } from './metricSample';
import { readPerformanceConfig, timerPeriod } from './performanceConfig';
import { copyExecution, readAlert, readBenchmark, readList } from './performanceRecords';
import type {
  BackgroundTask,
  MetricSample,
  PerformanceAlert,
  PerformanceBenchmark,
  PerformanceConfig,
  PerformanceReport,
  TaskPriority,
  WorkflowExecutionMetrics,
} from './performanceTypes';
import { buildReport } from './reportRules';
import { tasksToStart } from './taskQueueRules';
import { nodeKind, type KindedRecord } from '../../graph/nodeKind';

export const CONFIG_STORAGE_KEY = 'performance-monitor-config';
export const BENCHMARKS_STORAGE_KEY = 'performance-monitor-benchmarks';
export const ALERTS_STORAGE_KEY = 'performance-monitor-alerts';

export const LOAD_FAILED = '[PerformanceMonitor] Failed to load from storage:';
export const SAVE_FAILED = '[PerformanceMonitor] Failed to save to storage:';

type Listener<T> = (value: T) => void;

/** The work a background task does; it may report progress while it runs. */
export type BackgroundWork = (reportProgress: (percent: number) => void) => Promise<unknown> | unknown;

export interface PerformanceMonitorOptions {
  storage?: () => StorageBacking;
  now?: () => Date;
  readHeap?: () => ReturnType<typeof readHeap>;
  /** Whether to start monitoring at creation; the page's instance does. */
  autoStart?: boolean;
}

export class PerformanceMonitor {
  private static instance: PerformanceMonitor | null = null;

  static getInstance(): PerformanceMonitor {
    if (!PerformanceMonitor.instance) PerformanceMonitor.instance = new PerformanceMonitor({ autoStart: true });
    return PerformanceMonitor.instance;
  }

  private readonly configRecord: StoredRecord<PerformanceConfig>;
  private readonly benchmarksRecord: StoredRecord<PerformanceBenchmark[]>;
  private readonly alertsRecord: StoredRecord<PerformanceAlert[]>;
  private samples: MetricSample[] = [];
  private executions: WorkflowExecutionMetrics[] = [];
  private activeExecutionId: string | null = null;
  private tasks: BackgroundTask[] = [];
  private taskWork = new Map<string, BackgroundWork>();
  private sampleTimer: ReturnType<typeof setInterval> | null = null;
  private reportTimer: ReturnType<typeof setInterval> | null = null;
  private metricListeners = new Set<Listener<MetricSample[]>>();
  private workflowListeners = new Set<Listener<WorkflowExecutionMetrics>>();
  private taskListeners = new Set<Listener<BackgroundTask[]>>();
  private readonly now: () => Date;
  private readonly heap: () => ReturnType<typeof readHeap>;

  constructor(options: PerformanceMonitorOptions = {}) {
    const backing = options.storage ?? (() => window.localStorage);
    this.now = options.now ?? (() => new Date());
    this.heap = options.readHeap ?? (() => readHeap());
    const logged = { backing, noticeGroup: 'PerformanceMonitor', onReadFailed: (error: unknown) => console.error(LOAD_FAILED, error), onWriteFailed: (error: unknown) => console.error(SAVE_FAILED, error) };
    this.configRecord = storedRecord({ key: CONFIG_STORAGE_KEY, initial: () => readPerformanceConfig(undefined), read: readPerformanceConfig, ...logged });
    this.benchmarksRecord = storedRecord<PerformanceBenchmark[]>({ key: BENCHMARKS_STORAGE_KEY, initial: () => [], read: (value) => readList(value, readBenchmark), ...logged });
    // Read after the configuration, whose limit it keeps to.
    this.alertsRecord = storedRecord<PerformanceAlert[]>({
      key: ALERTS_STORAGE_KEY,
      initial: () => [],
      read: (value) => readList(value, readAlert).slice(0, this.config.maxAlerts),
      ...logged,
    });
    if (options.autoStart) this.startMonitoring();
  }

  private get config(): PerformanceConfig {
    return this.configRecord.get();
  }

  private get alerts(): PerformanceAlert[] {
    return this.alertsRecord.get();
  }

  private get benchmarks(): PerformanceBenchmark[] {
    return this.benchmarksRecord.get();
  }

  // ---- subscriptions ----

  subscribeToMetrics(callback: Listener<MetricSample[]>): () => void {
    this.metricListeners.add(callback);
    callback(this.getMetrics());
    return () => this.metricListeners.delete(callback);
  }

  subscribeToAlerts(callback: Listener<PerformanceAlert[]>): () => void {
    const stop = this.alertsRecord.subscribe(() => callback(this.getAlerts()));
    callback(this.getAlerts());
    return stop;
  }

  subscribeToWorkflow(callback: Listener<WorkflowExecutionMetrics>): () => void {
    this.workflowListeners.add(callback);
    return () => this.workflowListeners.delete(callback);
  }

  subscribeToBackgroundTasks(callback: Listener<BackgroundTask[]>): () => void {
    this.taskListeners.add(callback);
    callback(this.getBackgroundTasks());
    return () => this.taskListeners.delete(callback);
  }

  private tellMetrics(): void {
    this.metricListeners.forEach((listener) => listener(this.getMetrics()));
  }

  private tellWorkflow(execution: WorkflowExecutionMetrics): void {
    this.workflowListeners.forEach((listener) => listener(copyExecution(execution)));
  }

  private tellTasks(): void {
    this.taskListeners.forEach((listener) => listener(this.getBackgroundTasks()));
  }

  // ---- monitoring ----

  startMonitoring(): void {
    this.stopMonitoring();
    if (!this.config.enabled) return;
    this.sampleTimer = setInterval(() => this.collectMetrics(), timerPeriod(this.config.sampleIntervalMs));
    if (this.config.autoSaveReports) this.reportTimer = setInterval(() => this.generateReport(), timerPeriod(this.config.reportIntervalMs));
  }

  stopMonitoring(): void {
    if (this.sampleTimer !== null) clearInterval(this.sampleTimer);
    if (this.reportTimer !== null) clearInterval(this.reportTimer);
    this.sampleTimer = null;
    this.reportTimer = null;
  }

  collectMetrics(): MetricSample {
    const sample = buildSample(this.now(), this.heap());
    this.samples.push(sample);
    if (this.samples.length > this.config.maxMetricsHistory) this.samples.splice(0, this.samples.length - this.config.maxMetricsHistory);
    if (this.config.autoAlert) sampleBreaches(sample, this.config.thresholds).forEach((breach) => this.raise(breach));
    this.tellMetrics();
    return { ...sample };
  }

  // ---- alerts ----

  private raise(breach: Breach | null): void {
    if (!breach) return;
    const next = raiseAlert(this.alerts, breach, this.config.maxAlerts, generateId(), this.now().toISOString());
    if (!next) return;
    this.alertsRecord.set(next);
  }

  acknowledgeAlert(alertId: string): void {
    if (!this.alerts.some((candidate) => candidate.id === alertId)) return;
    this.alertsRecord.set(this.alerts.map((alert) => (alert.id === alertId ? { ...alert, acknowledged: true } : alert)));
  }

  acknowledgeAllAlerts(): void {
    this.alertsRecord.set(this.alerts.map((alert) => ({ ...alert, acknowledged: true })));
  }

  clearAlerts(): void {
    this.alertsRecord.set([]);
  }

  // ---- workflow executions ----

  startWorkflowExecution(nodes: readonly unknown[]): string {
    const execution: WorkflowExecutionMetrics = {
      executionId: generateId(),
      startTime: this.now().toISOString(),
      status: 'running',
      totalNodes: nodes.length,
      completedNodes: 0,
      failedNodes: 0,
      nodeMetrics: new Map(),
    };
    this.executions.push(execution);
    this.activeExecutionId = execution.executionId;
    this.tellWorkflow(execution);
    return execution.executionId;
  }

  endWorkflowExecution(executionId: string, status: string): WorkflowExecutionMetrics | undefined {
    const execution = this.executions.find((candidate) => candidate.executionId === executionId);
    if (!execution) return undefined;
    const end = this.now();
    execution.endTime = end.toISOString();
    execution.status = status;
    execution.totalDurationMs = end.getTime() - Date.parse(execution.startTime);
    this.raise(durationBreach('workflowDuration', execution.totalDurationMs, this.config.thresholds));
    this.tellWorkflow(execution);
    if (this.activeExecutionId === executionId) this.activeExecutionId = null;
    return copyExecution(execution);
  }

  private activeExecution(): WorkflowExecutionMetrics | undefined {
    return this.executions.find((candidate) => candidate.executionId === this.activeExecutionId);
  }

  startNodeExecution(nodeId: string, node: KindedRecord | null | undefined, inputs: Record<string, unknown>): void {
    const execution = this.activeExecution();
    if (!execution) return;
    execution.nodeMetrics.set(nodeId, { nodeId, nodeType: nodeKind(node), startTime: this.now().toISOString(), status: 'executing', inputs });
    this.tellWorkflow(execution);
  }

  endNodeExecution(nodeId: string, status: string, outputs?: Record<string, unknown>, error?: string): void {
    const execution = this.activeExecution();
    const metrics = execution?.nodeMetrics.get(nodeId);
    if (!execution || !metrics) return;
    const end = this.now();
    metrics.endTime = end.toISOString();
    metrics.durationMs = end.getTime() - Date.parse(metrics.startTime);
    metrics.status = status;
    metrics.outputs = outputs;
    metrics.error = error;
    if (status === 'completed') execution.completedNodes += 1;
    else execution.failedNodes += 1;
    this.raise(durationBreach('nodeDuration', metrics.durationMs, this.config.thresholds));
    this.tellWorkflow(execution);
  }

  // ---- benchmarks and reports ----

  createBenchmark(name: string, description: string): PerformanceBenchmark {
    const benchmark: PerformanceBenchmark = {
      benchmarkId: generateId(),
      name,
      description,
      createdAt: this.now().toISOString(),
      metrics: benchmarkMetrics(this.executions, this.samples),
      baseline: this.benchmarks.length === 0,
    };
    this.benchmarksRecord.set([...this.benchmarks, benchmark]);
    return { ...benchmark, metrics: { ...benchmark.metrics } };
  }

  generateReport(): PerformanceReport {
    return buildReport(generateId(), this.now(), { samples: this.getMetrics(), executions: this.getWorkflowExecutions(), alerts: this.getAlerts() });
  }

  // ---- background tasks ----

  addBackgroundTask(type: string, priority: TaskPriority = 'normal', metadata: Record<string, unknown> = {}, work?: BackgroundWork): BackgroundTask {
    const task: BackgroundTask = { taskId: generateId(), priority, type, status: 'queued', createdAt: this.now().toISOString(), progress: 0, metadata };
    this.tasks.push(task);
    if (work) this.taskWork.set(task.taskId, work);
    this.schedule();
    this.tellTasks();
    return { ...task };
  }

  updateBackgroundTaskProgress(taskId: string, percent: number): void {
    const task = this.tasks.find((candidate) => candidate.taskId === taskId);
    if (!task || task.status !== 'running' || Number.isNaN(percent)) return;
    task.progress = Math.min(100, Math.max(0, percent));
    this.tellTasks();
  }

  private schedule(): void {
    for (const task of tasksToStart(this.tasks)) {
      task.status = 'running';
      task.startedAt = this.now().toISOString();
      this.tellTasks();
      void this.run(task);
    }
  }

  private async run(task: BackgroundTask): Promise<void> {
    const work = this.taskWork.get(task.taskId);
    this.taskWork.delete(task.taskId);
    try {
      await work?.((percent) => this.updateBackgroundTaskProgress(task.taskId, percent));
      task.status = 'completed';
      task.progress = 100;
    } catch {
      task.status = 'failed';
    }
    task.completedAt = this.now().toISOString();
    this.tellTasks();
    this.schedule();
  }

  // ---- configuration and reads ----

  getConfig(): PerformanceConfig {
    return { ...this.config, thresholds: this.config.thresholds.map((threshold) => ({ ...threshold })) };
  }

  updateConfig(fields: Partial<PerformanceConfig>): void {
    const wasEnabled = this.config.enabled;
    this.configRecord.set(readPerformanceConfig({ ...this.config, ...fields }));
    if (this.config.enabled !== wasEnabled) {
      if (this.config.enabled) this.startMonitoring();
      else this.stopMonitoring();
    } else if (fields.sampleIntervalMs && this.config.enabled) {
      this.startMonitoring();
    }
  }

  getMetrics(): MetricSample[] {
    return this.samples.map((sample) => ({ ...sample }));
  }

  getAlerts(): PerformanceAlert[] {
    return this.alerts.map((alert) => ({ ...alert }));
  }

  getBenchmarks(): PerformanceBenchmark[] {
    return this.benchmarks.map((benchmark) => ({ ...benchmark, metrics: { ...benchmark.metrics } }));
  }

  getWorkflowExecutions(): WorkflowExecutionMetrics[] {
    return this.executions.map(copyExecution);
  }

  getBackgroundTasks(): BackgroundTask[] {
    return this.tasks.map((task) => ({ ...task, metadata: { ...task.metadata } }));
  }

  getActiveWorkflowId(): string | null {
    return this.activeExecutionId;
  }

  destroy(): void {
    this.stopMonitoring();
    this.metricListeners.clear();
    this.alertsRecord.dropSubscribers();
    this.workflowListeners.clear();
    this.taskListeners.clear();
  }
}
