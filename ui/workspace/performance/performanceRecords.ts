// Shape checks for the alerts and benchmarks read back from storage, and copies handed out.
import type { PerformanceAlert, PerformanceBenchmark, WorkflowExecutionMetrics } from './performanceTypes';
import { isFiniteNumber as isNumber, isRecord } from '../../base/plainObject';

export function readAlert(value: unknown): PerformanceAlert | null {
  if (!isRecord(value)) return null;
  const { id, timestamp, level, metric, message, value: figure, threshold, acknowledged } = value;
  if (typeof id !== 'string' || typeof timestamp !== 'string' || (level !== 'warning' && level !== 'critical')) return null;
  if (typeof metric !== 'string' || typeof message !== 'string' || !isNumber(figure) || !isNumber(threshold) || typeof acknowledged !== 'boolean') return null;
  return { id, timestamp, level, metric, message, value: figure, threshold, acknowledged };
}

export function readBenchmark(value: unknown): PerformanceBenchmark | null {
  if (!isRecord(value) || !isRecord(value.metrics)) return null;
  const { benchmarkId, name, description, createdAt, baseline, metrics } = value;
  if (typeof benchmarkId !== 'string' || typeof name !== 'string' || typeof description !== 'string') return null;
  if (typeof createdAt !== 'string' || typeof baseline !== 'boolean') return null;
  const { averageWorkflowDurationMs, averageNodeDurationMs, memoryPeakMB, totalApiCalls } = metrics;
  if (![averageWorkflowDurationMs, averageNodeDurationMs, memoryPeakMB, totalApiCalls].every(isNumber)) return null;
  return {
    benchmarkId,
    name,
    description,
    createdAt,
    baseline,
    metrics: {
      averageWorkflowDurationMs: averageWorkflowDurationMs as number,
      averageNodeDurationMs: averageNodeDurationMs as number,
      memoryPeakMB: memoryPeakMB as number,
      totalApiCalls: totalApiCalls as number,
    },
  };
}

/** The valid entries of a stored array; anything else reads as empty. */
export function readList<T>(value: unknown, read: (item: unknown) => T | null): T[] {
  if (!Array.isArray(value)) return [];
  return value.map(read).filter((item): item is T => item !== null);
}

export function copyExecution(execution: WorkflowExecutionMetrics): WorkflowExecutionMetrics {
  return {
    ...execution,
    nodeMetrics: new Map([...execution.nodeMetrics].map(([id, node]) => [id, { ...node }])),
  };
}
