// Shape checks for graph records read back from storage or imported.
import type { GraphEdge, GraphNode, GraphSnapshot } from '../base/graphTypes';
import { isRecord } from '../base/plainObject';

export function isGraphNode(value: unknown): value is GraphNode {
  if (!isRecord(value)) return false;
  const { id, type, position, data } = value;
  return (
    typeof id === 'string' &&
    typeof type === 'string' &&
    isRecord(position) &&
    typeof position.x === 'number' &&
    Number.isFinite(position.x) &&
    typeof position.y === 'number' &&
    Number.isFinite(position.y) &&
    isRecord(data)
  );
}

export function isGraphEdge(value: unknown): value is GraphEdge {
  if (!isRecord(value)) return false;
  return typeof value.id === 'string' && typeof value.source === 'string' && typeof value.target === 'string';
}

/** The graph held by a stored record, or null when its shape is wrong. */
export function checkGraph(value: unknown): GraphSnapshot | null {
  if (!isRecord(value)) return null;
  const { nodes, edges } = value;
  if (!Array.isArray(nodes) || !Array.isArray(edges)) return null;
  if (!nodes.every(isGraphNode) || !edges.every(isGraphEdge)) return null;
  return { nodes, edges };
}
