// The report as the downloaded JSON file. Node inputs and outputs pass the
// logger's redaction, so a key a node was given never lands in a file.
import { redactSensitive } from '../../base/logger';
import type { PerformanceReport } from './performanceTypes';

export function reportFileName(now: Date = new Date()): string {
  return `performance-report-${now.toISOString().slice(0, 10)}.json`;
}

export function reportJson(report: PerformanceReport): string {
  const workflowExecutions = report.workflowExecutions.map((execution) => ({
    ...execution,
    nodeMetrics: Object.fromEntries(
      [...execution.nodeMetrics].map(([nodeId, node]) => [
        nodeId,
        {
          ...node,
          inputs: node.inputs === undefined ? undefined : redactSensitive(node.inputs),
          outputs: node.outputs === undefined ? undefined : redactSensitive(node.outputs),
        },
      ]),
    ),
  }));
  return JSON.stringify({ ...report, workflowExecutions }, null, 2);
}
