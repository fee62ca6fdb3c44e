// The file the workflow manager's export writes: the present graph, nothing else.
import type { GraphEdge, GraphNode } from '../../base/graphTypes';

export function exportFileName(now: number = Date.now()): string {
  return `workflow-${now}.json`;
}

export function exportText(nodes: readonly GraphNode[], edges: readonly GraphEdge[], now: Date = new Date()): string {
  return JSON.stringify({ nodes, edges, version: '1.0', createdAt: now.toISOString() }, null, 2);
}

/** The list's date form: year, two-digit month and day, hour and minute. */
export function listDate(iso: string): string {
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return '';
  return date.toLocaleString('zh-CN', { year: 'numeric', month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit' });
}

export const deleteQuestion = (name: string) => `确定要删除工作流 "${name}" 吗？`;
