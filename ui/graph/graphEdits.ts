// Pure graph edits used by the editing actions.
import type { GraphNode } from '../base/graphTypes';

export type AlignDirection = 'left' | 'right' | 'top' | 'bottom' | 'centerHorizontal' | 'centerVertical';

/** The nodes whose ids are selected, in the node list's order. */
export function selectedInOrder(nodes: readonly GraphNode[], selectedIds: readonly string[]): GraphNode[] {
  const chosen = new Set(selectedIds);
  return nodes.filter((node) => chosen.has(node.id));
}

/** The whole node list with the selected nodes lined up; null when fewer than two are selected. */
export function alignNodes(nodes: readonly GraphNode[], selectedIds: readonly string[], direction: AlignDirection): GraphNode[] | null {
  const selected = selectedInOrder(nodes, selectedIds);
  if (selected.length < 2) return null;
  const axis: 'x' | 'y' = direction === 'left' || direction === 'right' || direction === 'centerHorizontal' ? 'x' : 'y';
  const values = selected.map((node) => node.position[axis]);
  let value: number;
  switch (direction) {
    case 'left':
    case 'top':
      value = Math.min(...values);
      break;
    case 'right':
    case 'bottom':
      value = Math.max(...values);
      break;
    default:
      value = values.reduce((sum, v) => sum + v, 0) / values.length;
  }
  const chosen = new Set(selected.map((node) => node.id));
  return nodes.map((node) => (chosen.has(node.id) ? { ...node, position: { ...node.position, [axis]: value } } : node));
}
