// Records of the performance monitor.

export interface MetricSample {
  timestamp: string;
  cpuUsage: number;
  memoryUsage: number;
  memoryUsedMB: number;
  memoryTotalMB: number;
  diskReadMBps: number;
  diskWriteMBps: number;
  networkRxMBps: number;
  networkTxMBps: number;
  diskSpaceUsedGB: number;
  diskSpaceTotalGB: number;
}

export type DurationMetric = 'nodeDuration' | 'workflowDuration';

export interface MetricThreshold {
  metric: string;
  warningThreshold: number;
  criticalThreshold: number;
  enabled: boolean;
}

export interface PerformanceConfig {
  enabled: boolean;
  sampleIntervalMs: number;
  maxMetricsHistory: number;
  maxAlerts: number;
  thresholds: MetricThreshold[];
  autoAlert: boolean;
  autoSaveReports: boolean;
  reportIntervalMs: number;
}

export type AlertLevel = 'warning' | 'critical';

export interface PerformanceAlert {
  id: string;
  timestamp: string;
  level: AlertLevel;
  metric: string;
  message: string;
  value: number;
  threshold: number;
  acknowledged: boolean;
}

export interface NodeExecutionMetrics {
  nodeId: string;
  nodeType: string;
  startTime: string;
  endTime?: string;
  durationMs?: number;
  status: string;
  inputs?: Record<string, unknown>;
  outputs?: Record<string, unknown>;
  error?: string;
}

export interface WorkflowExecutionMetrics {
  executionId: string;
  startTime: string;
  endTime?: string;
  status: string;
  totalNodes: number;
  completedNodes: number;
  failedNodes: number;
  totalDurationMs?: number;
  nodeMetrics: Map<string, NodeExecutionMetrics>;
}

export interface BenchmarkMetrics {
  averageWorkflowDurationMs: number;
  averageNodeDurationMs: number;
  memoryPeakMB: number;
  totalApiCalls: number;
}

export interface PerformanceBenchmark {
  benchmarkId: string;
  name: string;
  description: string;
  createdAt: string;
  metrics: BenchmarkMetrics;
  baseline: boolean;
}

export interface ReportSummary {
  totalExecutions: number;
  successfulExecutions: number;
  failedExecutions: number;
  averageDurationMs: number;
  peakMemoryMB: number;
  totalApiCalls: number;
}

export interface PerformanceReport {
  reportId: string;
  startTime: string;
  endTime: string;
  workflowExecutions: WorkflowExecutionMetrics[];
  performanceMetrics: MetricSample[];
  alerts: PerformanceAlert[];
  summary: ReportSummary;
  recommendations: string[];
}

export type TaskPriority = 'urgent' | 'high' | 'normal' | 'low';
export type TaskStatus = 'queued' | 'running' | 'completed' | 'failed';

export interface BackgroundTask {
  taskId: string;
  priority: TaskPriority;
  type: string;
  status: TaskStatus;
  createdAt: string;
  startedAt?: string;
  completedAt?: string;
  progress: number;
  metadata: Record<string, unknown>;
}
