// Gestures that take nodes or links off the canvas.
import { emitNodeDeleted } from '../../base/eventBus';
import { useCanvasStore } from '../../graph/canvasStore';
import { asOneStep } from './oneStep';

/** A node view's own delete: the node and its links go, and the page is told. */
export function deleteNode(nodeId: string): void {
  if (!useCanvasStore.getState().nodes.some((node) => node.id === nodeId)) return;
  asOneStep((canvas) => canvas.deleteNode(nodeId));
  emitNodeDeleted(nodeId);
}

/** Deletes the selected nodes with their links; with `withSelectedLinks` the selected links go in the same step. */
export function deleteSelection({ withSelectedLinks = false } = {}): void {
  asOneStep(() => {
    if (withSelectedLinks) dropSelectedLinks();
    useCanvasStore.getState().deleteSelectedNodes();
  });
}

/** The node menu's delete: that node becomes the selection, then the selection goes. */
export function deleteOnly(nodeId: string): void {
  useCanvasStore.getState().setSelectedNodeIds([nodeId]);
  deleteSelection();
}

/** Removes the selected links as one step; false when none is selected. */
export function removeSelectedLinks(): boolean {
  if (!hasSelectedLinks()) return false;
  asOneStep(dropSelectedLinks);
  return true;
}

export function hasSelectedLinks(): boolean {
  return useCanvasStore.getState().edges.some((edge) => edge.selected);
}

function dropSelectedLinks(): void {
  const { edges, setEdges } = useCanvasStore.getState();
  const kept = edges.filter((edge) => !edge.selected);
  if (kept.length !== edges.length) setEdges(kept);
}
