// Writes what the canvas reports back into the canvas store. Changes always
// apply to the whole node list, never only to the nodes currently drawn.
import { applyEdgeChanges, type EdgeChange, type NodeChange } from '@xyflow/react';
import { generateId } from '../../base/generateId';
import { useCanvasStore, type CanvasState } from '../../graph/canvasStore';
import type { GraphEdge, GraphNode } from '../../base/graphTypes';
import { changesNeedSnapshot } from '../../graph/historyGestures';
import { INVALID_LINK_WARNING, connectLink, type ConnectionLike } from '../../graph/linking';
import { asOneStep } from '../actions/oneStep';
import { withNodeChanges } from './nodeMoves';
import { reportedSelection, sameSelection, selectionAfterClick, selectionAfterReport, type SelectionState } from './selectionRules';

function setSelection(next: SelectionState): void {
  const canvas = useCanvasStore.getState();
  if (sameSelection(next, canvas)) return;
  useCanvasStore.setState({ selectedNodeIds: next.selectedNodeIds, selectedNodeId: next.selectedNodeId });
}

/**
 * Node changes from the canvas. Select marks feed the selection (the store's
 * `selectedNodeIds`); when a node click owns the selection they are left to
 * the click. Moves, sizes and removals are recorded (one step per gesture) and
 * written with `setNodes`.
 */
export function applyCanvasNodeChanges(changes: NodeChange<GraphNode>[], clickOwnsSelection: boolean): void {
  const selects = changes.filter((change) => change.type === 'select');
  const others = selects.length === 0 ? changes : changes.filter((change) => change.type !== 'select');
  if (others.length > 0) {
    const write = (canvas: CanvasState) => canvas.setNodes(withNodeChanges(others, canvas.nodes));
    const canvas = useCanvasStore.getState();
    if (changesNeedSnapshot(others, [], canvas.nodes)) asOneStep(write);
    else write(canvas);
  }
  if (selects.length > 0 && !clickOwnsSelection) {
    const canvas = useCanvasStore.getState();
    const next = selectionAfterReport(canvas, reportedSelection(canvas.selectedNodeIds, selects));
    if (next) setSelection(next);
  }
}

/** Link changes from the canvas: selection marks and removals, written with `setEdges`. */
export function applyCanvasEdgeChanges(changes: EdgeChange<GraphEdge>[]): void {
  if (changes.length === 0) return;
  const write = (canvas: CanvasState) => {
    const current = canvas.edges;
    const next = applyEdgeChanges(changes, current);
    if (next.length === current.length && next.every((edge, index) => edge === current[index])) return;
    canvas.setEdges(next);
  };
  const canvas = useCanvasStore.getState();
  const recorded = changes.filter((change) => change.type !== 'select');
  if (recorded.length > 0 && changesNeedSnapshot([], recorded, canvas.nodes)) asOneStep(write);
  else write(canvas);
}

/** A click on a node: alone it becomes the selection and the focused node; with Ctrl or Meta it is toggled. */
export function applyNodeClick(nodeId: string, toggle: boolean): void {
  setSelection(selectionAfterClick(useCanvasStore.getState(), nodeId, toggle));
}

/** Connecting two handles. A self-link is refused with a warning; a second identical link changes nothing. */
export function applyConnection(connection: ConnectionLike): void {
  const outcome = connectLink(useCanvasStore.getState().edges, connection, generateId);
  if (outcome.kind === 'refused') {
    console.warn(INVALID_LINK_WARNING, connection);
    return;
  }
  if (outcome.kind === 'added') useCanvasStore.getState().setEdges(outcome.edges);
}

/** Clears stale link highlights left in a stored graph, so a restart shows nothing highlighted. */
export function clearStoredLinkHighlights(): void {
  const { edges, setEdges } = useCanvasStore.getState();
  if (!edges.some((edge) => edge.selected)) return;
  setEdges(edges.map((edge) => (edge.selected ? { ...edge, selected: false } : edge)));
}
