// A drag step reports where a few nodes of thousands now are. Applied through
// the flow library's generic change list, every node of the graph is looked at
// and pushed into a new list one by one; here the list is copied once and only
// the moved nodes are replaced, found where they stand.
import { applyNodeChanges, type NodeChange, type NodePositionChange } from '@xyflow/react';
import type { GraphNode } from '../../base/graphTypes';
import { indexOfNode } from '../../graph/graphIndex';

const isMove = (change: NodeChange<GraphNode>): change is NodePositionChange => change.type === 'position';

/** The node list with the changes applied, as the flow library applies them. */
export function withNodeChanges(changes: readonly NodeChange<GraphNode>[], nodes: readonly GraphNode[]): GraphNode[] {
  if (!changes.every(isMove)) return applyNodeChanges(changes as NodeChange<GraphNode>[], nodes as GraphNode[]);
  const next = nodes.slice();
  const copied = new Set<number>();
  for (const change of changes as readonly NodePositionChange[]) {
    const at = indexOfNode(nodes, change.id);
    if (at < 0) continue;
    // One copy per node, whatever the number of its changes, as the library does.
    if (!copied.has(at)) {
      next[at] = { ...next[at] };
      copied.add(at);
    }
    const node = next[at];
    if (change.position !== undefined) node.position = change.position;
    if (change.dragging !== undefined) node.dragging = change.dragging;
  }
  return next;
}
