// The hour report: what fell in the last hour, its summary and advice.
import { peakMemory } from './benchmarkRules';
import type { MetricSample, PerformanceAlert, PerformanceReport, WorkflowExecutionMetrics } from './performanceTypes';

export const REPORT_WINDOW_MS = 3_600_000;
export const SLOW_RUNS_ADVICE = '工作流执行时间较长，考虑优化节点执行逻辑';
export const HIGH_MEMORY_ADVICE = '内存使用较高，检查是否有内存泄漏';
export const FAILURES_ADVICE = '失败率较高，检查节点配置和API连接';

export interface ReportInputs {
  samples: readonly MetricSample[];
  executions: readonly WorkflowExecutionMetrics[];
  alerts: readonly PerformanceAlert[];
}

export function buildReport(reportId: string, now: Date, inputs: ReportInputs): PerformanceReport {
  const start = now.getTime() - REPORT_WINDOW_MS;
  const inWindow = (iso: string) => Date.parse(iso) >= start;
  const samples = inputs.samples.filter((sample) => inWindow(sample.timestamp));
  const executions = inputs.executions.filter((execution) => inWindow(execution.startTime));
  const alerts = inputs.alerts.filter((alert) => inWindow(alert.timestamp));
  const total = executions.length;
  const failed = executions.filter((execution) => execution.status === 'failed').length;
  const averageDurationMs = total === 0 ? 0 : executions.reduce((sum, execution) => sum + (execution.totalDurationMs ?? 0), 0) / total;
  const peakMemoryMB = peakMemory(samples);
  const recommendations: string[] = [];
  if (averageDurationMs > 60_000) recommendations.push(SLOW_RUNS_ADVICE);
  if (peakMemoryMB > 1000) recommendations.push(HIGH_MEMORY_ADVICE);
  if (failed > total * 0.1) recommendations.push(FAILURES_ADVICE);
  return {
    reportId,
    startTime: new Date(start).toISOString(),
    endTime: now.toISOString(),
    workflowExecutions: executions,
    performanceMetrics: samples,
    alerts,
    summary: {
      totalExecutions: total,
      successfulExecutions: executions.filter((execution) => execution.status === 'completed').length,
      failedExecutions: failed,
      averageDurationMs,
      peakMemoryMB,
      totalApiCalls: 0,
    },
    recommendations,
  };
}
