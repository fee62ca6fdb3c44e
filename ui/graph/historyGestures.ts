// Which canvas changes start a new undo step. One user gesture is one step:
// a drag or a resize records once when it starts, not per pointer step, and
// size measurements record nothing (so they never clear redo).
import type { GraphNode } from '../base/graphTypes';
import { nodeById } from './graphIndex';

export interface NodeChangeLike {
  type: string;
  id?: string;
  dragging?: boolean;
  resizing?: boolean;
}

export interface EdgeChangeLike {
  type: string;
}

type NodeFlags = Pick<GraphNode, 'dragging' | 'resizing'>;

/** The flags of the nodes the changes name (a drag step names a few of thousands). */
function flagsById(nodes: readonly GraphNode[], ids: ReadonlySet<string | undefined>): Map<string, NodeFlags> {
  const flags = new Map<string, NodeFlags>();
  for (const id of ids) {
    const node = id === undefined ? undefined : nodeById(nodes, id);
    if (node) flags.set(node.id, node);
  }
  return flags;
}

/**
 * True when the reported changes should be preceded by a history snapshot.
 * `nodes` is the graph as it stands before the changes are applied.
 */
export function changesNeedSnapshot(
  nodeChanges: readonly NodeChangeLike[],
  edgeChanges: readonly EdgeChangeLike[],
  nodes: readonly GraphNode[],
): boolean {
  if (edgeChanges.length > 0) return true;
  const flags = flagsById(nodes, new Set(nodeChanges.map((change) => change.id)));
  const resizeStepIds = new Set(
    nodeChanges.filter((change) => change.type === 'dimensions' && change.resizing === true).map((change) => change.id),
  );
  return nodeChanges.some((change) => {
    const current = change.id === undefined ? undefined : flags.get(change.id);
    switch (change.type) {
      case 'dimensions':
        // A grip resize starts: record once. Measurements, resize steps and the resize end: nothing.
        return change.resizing === true && current?.resizing !== true;
      case 'position':
        if (resizeStepIds.has(change.id) || current?.resizing === true) return false;
        if (change.dragging === true) return current?.dragging !== true;
        // The drop at the end of a drag belongs to the drag already recorded.
        if (change.dragging === false) return current?.dragging !== true;
        return true;
      default:
        return true;
    }
  });
}
