// The node search's list: filtering and the text of each row.
import type { GraphNode } from '../../base/graphTypes';
import { nodeKind } from '../../graph/nodeKind';

export const SEARCH_PLACEHOLDER = '搜索节点... (Ctrl+P)';
export const SEARCH_EMPTY = '没有找到节点';

/** Every node for an empty (or blank) text; else those whose type or label contains the text, ignoring case. */
export function searchNodes(nodes: readonly GraphNode[], text: string): readonly GraphNode[] {
  if (text.trim() === '') return nodes;
  const wanted = text.toLowerCase();
  const contains = (value: unknown) => typeof value === 'string' && value.toLowerCase().includes(wanted);
  return nodes.filter((node) => contains(nodeKind(node)) || contains(node.data?.label));
}

export function searchRow(node: GraphNode): { type: string; id: string; position: string } {
  return {
    type: nodeKind(node),
    id: `ID: ${node.id.slice(0, 8)}...`,
    position: `${Math.round(node.position.x)}, ${Math.round(node.position.y)}`,
  };
}

/** Where a jump centres the view: 200 right of and 100 below the node's corner, at zoom 1. */
export const jumpTarget = (node: GraphNode) => ({ x: node.position.x + 200, y: node.position.y + 100, zoom: 1 });
