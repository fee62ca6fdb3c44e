// How clicks and the canvas's own selection reports change the selection,
// whose one home is the canvas store's `selectedNodeIds`.

export interface SelectionState {
  selectedNodeIds: string[];
  selectedNodeId: string | null;
}

/** A click on a node: alone it becomes the selection; with Ctrl or Meta it is toggled. */
export function selectionAfterClick(state: SelectionState, nodeId: string, toggle: boolean): SelectionState {
  if (!toggle) return { selectedNodeIds: [nodeId], selectedNodeId: nodeId };
  const present = state.selectedNodeIds.includes(nodeId);
  return {
    selectedNodeIds: present ? state.selectedNodeIds.filter((id) => id !== nodeId) : [...state.selectedNodeIds, nodeId],
    selectedNodeId: state.selectedNodeId,
  };
}

export interface SelectChangeLike {
  type: string;
  id?: string;
  selected?: boolean;
}

/** The set of selected ids after the canvas's select changes are applied. */
export function reportedSelection(current: readonly string[], changes: readonly SelectChangeLike[]): string[] {
  const selected = new Set(current);
  for (const change of changes) {
    if (change.type !== 'select' || change.id === undefined) continue;
    if (change.selected) selected.add(change.id);
    else selected.delete(change.id);
  }
  return [...selected];
}

/**
 * A selection reported by the canvas: two or more nodes become the selection,
 * exactly one also becomes the focused node, an empty report changes nothing.
 * Answers null when nothing changes.
 */
export function selectionAfterReport(state: SelectionState, reported: readonly string[]): SelectionState | null {
  if (reported.length === 0) return null;
  if (reported.length === 1) return { selectedNodeIds: [reported[0]], selectedNodeId: reported[0] };
  return { selectedNodeIds: [...reported], selectedNodeId: state.selectedNodeId };
}

export function sameSelection(a: SelectionState, b: SelectionState): boolean {
  return (
    a.selectedNodeId === b.selectedNodeId &&
    a.selectedNodeIds.length === b.selectedNodeIds.length &&
    a.selectedNodeIds.every((id, index) => id === b.selectedNodeIds[index])
  );
}
