// Gestures that put nodes on the canvas: add, paste and duplicate.
import { emitNodeAdded } from '../../base/eventBus';
import type { GraphNode } from '../../base/graphTypes';
import { offsetCopy, useCanvasStore } from '../../graph/canvasStore';
import { selectedInOrder } from '../../graph/graphEdits';
import { useVirtualRenderStore } from '../viewport/virtualRenderStore';
import { asOneStep, liveSelectionCount } from './oneStep';

/** Adds a new node (toolbar, palette): kept drawn while culling settles, and announced to the canvas. */
export function addNode(node: GraphNode): void {
  asOneStep((canvas) => canvas.addNode(node));
  useVirtualRenderStore.getState().addRecentlyAddedNode(node.id);
  emitNodeAdded(node);
}

/** Adds copies of copied nodes, +50/+50 with new ids and no links; nothing when none were copied. */
export function pasteNodes(copied: readonly GraphNode[]): void {
  if (copied.length === 0) return;
  asOneStep((canvas) => canvas.setNodes([...canvas.nodes, ...copied.map(offsetCopy)]));
}

/** Copies the selected nodes +50/+50; the copies become the selection. Nothing without a selection. */
export function duplicateSelection(): void {
  if (liveSelectionCount() === 0) return;
  asOneStep((canvas) => canvas.duplicateSelectedNodes());
}

/** The selected nodes to copy, in the node list's order. */
export function copySelection(): GraphNode[] {
  const { nodes, selectedNodeIds } = useCanvasStore.getState();
  return selectedInOrder(nodes, selectedNodeIds);
}
