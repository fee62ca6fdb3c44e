// Figures of a new benchmark from the executions and samples held.
import type { BenchmarkMetrics, MetricSample, WorkflowExecutionMetrics } from './performanceTypes';

const mean = (values: number[]) => (values.length === 0 ? 0 : values.reduce((sum, value) => sum + value, 0) / values.length);

export function peakMemory(samples: readonly MetricSample[]): number {
  return samples.reduce((peak, sample) => Math.max(peak, sample.memoryUsedMB), 0);
}

export function benchmarkMetrics(executions: readonly WorkflowExecutionMetrics[], samples: readonly MetricSample[]): BenchmarkMetrics {
  const recent = executions.filter((execution) => execution.status === 'completed').slice(-10);
  const nodeDurations = recent.flatMap((execution) => [...execution.nodeMetrics.values()].map((node) => node.durationMs ?? 0));
  return {
    averageWorkflowDurationMs: mean(recent.map((execution) => execution.totalDurationMs ?? 0)),
    averageNodeDurationMs: mean(nodeDurations),
    memoryPeakMB: peakMemory(samples),
    totalApiCalls: 0,
  };
}
