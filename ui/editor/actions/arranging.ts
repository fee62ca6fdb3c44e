// Gestures that move nodes: arrow keys and alignment.
import { alignNodes, type AlignDirection } from '../../graph/graphEdits';
import { useCanvasStore } from '../../graph/canvasStore';
import { asOneStep } from './oneStep';

/** Moves the selection; a held key's repeats continue the step its first press began. */
export function moveSelection(dx: number, dy: number, { continuing = false } = {}): void {
  if (continuing) useCanvasStore.getState().moveSelectedNodes(dx, dy);
  else asOneStep((canvas) => canvas.moveSelectedNodes(dx, dy));
}

/** Lines the selected nodes up; nothing with fewer than two selected. */
export function alignSelection(direction: AlignDirection): void {
  const { nodes, selectedNodeIds } = useCanvasStore.getState();
  const aligned = alignNodes(nodes, selectedNodeIds, direction);
  if (aligned) asOneStep((canvas) => canvas.setNodes(aligned));
}
