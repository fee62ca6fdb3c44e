// Keyed subscriptions to the canvas store for node views that read the nodes
// around them (their links, the data of linked nodes). One store subscription
// for all of them: on a change of the node list it finds the node objects that
// changed and tells only the views of those nodes and of the nodes linked to
// them; a change of the link list tells every view. A drag step, a selection
// change or an undo-history write thus costs the dragged node's neighbours,
// not a read by every node view on the canvas.
import { useMemo } from 'react';
import { useStore, type StoreApi } from 'zustand';
import type { GraphEdge, GraphNode } from '../base/graphTypes';
import { useCanvasStore, type CanvasState } from './canvasStore';
import { incomingEdges, outgoingEdges } from './graphIndex';
import { replacedInPlace } from './listChanges';

type ReadonlyStore<T> = Pick<StoreApi<T>, 'getState' | 'getInitialState' | 'subscribe'>;
type Listener = () => void;

const listenersByNode = new Map<string, Set<Listener>>();
let unsubscribeStore: (() => void) | null = null;

/** Ids of the nodes whose objects differ between the two lists (added and removed ones included). */
export function changedNodeIds(previous: readonly GraphNode[], next: readonly GraphNode[]): Set<string> {
  const inPlace = replacedInPlace(previous, next);
  if (inPlace) return new Set(inPlace.map((index) => next[index].id));
  const changed = new Set<string>();
  const previousById = new Map(previous.map((node) => [node.id, node]));
  for (const node of next) {
    if (previousById.get(node.id) !== node) changed.add(node.id);
    previousById.delete(node.id);
  }
  for (const id of previousById.keys()) changed.add(id);
  return changed;
}

/** The changed nodes and every node linked to one of them, either way. */
export function affectedNodeIds(changed: ReadonlySet<string>, edges: readonly GraphEdge[]): Set<string> {
  const affected = new Set(changed);
  for (const id of changed) {
    for (const edge of outgoingEdges(edges, id)) affected.add(edge.target);
    for (const edge of incomingEdges(edges, id)) affected.add(edge.source);
  }
  return affected;
}

function tell(listeners: Iterable<Listener> | undefined): void {
  if (!listeners) return;
  for (const listener of [...listeners]) listener();
}

function onStoreChange(state: CanvasState, previous: CanvasState): void {
  if (state.edges !== previous.edges) {
    for (const listeners of [...listenersByNode.values()]) tell(listeners);
    return;
  }
  if (state.nodes === previous.nodes) return;
  for (const id of affectedNodeIds(changedNodeIds(previous.nodes, state.nodes), state.edges)) tell(listenersByNode.get(id));
}

/** Calls `listener` whenever the node `nodeId`, a node linked to it, or the link list changes. */
export function watchNeighbourhood(nodeId: string, listener: Listener): () => void {
  unsubscribeStore ??= useCanvasStore.subscribe(onStoreChange);
  let listeners = listenersByNode.get(nodeId);
  if (!listeners) {
    listeners = new Set();
    listenersByNode.set(nodeId, listeners);
  }
  listeners.add(listener);
  return () => {
    const current = listenersByNode.get(nodeId);
    if (!current) return;
    current.delete(listener);
    if (current.size === 0) listenersByNode.delete(nodeId);
  };
}

/** The canvas store as seen from one node: the same state, told only of changes around that node. */
function neighbourhoodStore(nodeId: string): ReadonlyStore<CanvasState> {
  return {
    getState: useCanvasStore.getState,
    getInitialState: useCanvasStore.getInitialState,
    subscribe: (listener) => watchNeighbourhood(nodeId, () => listener(useCanvasStore.getState(), useCanvasStore.getState())),
  };
}

/**
 * A node view's read of the graph around its node. `select` may read the
 * node, its links and the nodes they link to; it runs again only when one of
 * those may have changed. Give it a stable or shallow-compared selector as
 * with the store's own hook.
 */
export function useNeighbourhood<T>(nodeId: string, select: (state: CanvasState) => T): T {
  const store = useMemo(() => neighbourhoodStore(nodeId), [nodeId]);
  return useStore(store, select);
}
