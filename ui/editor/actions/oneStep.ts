// One user gesture is one undo step: the graph is recorded, then changed.
// Every editing action goes through here, so no gesture records twice or not at all.
import { useCanvasStore, type CanvasState } from '../../graph/canvasStore';

/** Records the graph as it is, then makes the gesture's change. */
export function asOneStep<T>(change: (canvas: CanvasState) => T): T {
  useCanvasStore.getState().saveToHistory();
  return change(useCanvasStore.getState());
}

/** The selected ids that still name a node (a stale id selects nothing). */
export function liveSelectionCount(): number {
  const { nodes, selectedNodeIds } = useCanvasStore.getState();
  if (selectedNodeIds.length === 0) return 0;
  const ids = new Set(nodes.map((node) => node.id));
  return selectedNodeIds.filter((id) => ids.has(id)).length;
}
