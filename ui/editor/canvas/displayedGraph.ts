// What the canvas draws: the store's lists, plus the effect of "node:added" and
// "node:deleted" announcements until the store's next state replaces them, and
// with the highlight taken from the store's selection.
import type { GraphEdge, GraphNode } from '../../base/graphTypes';
import { replacedInPlace } from '../../graph/listChanges';

export interface DisplayedGraph {
  nodes: GraphNode[];
  edges: GraphEdge[];
}

/** The graph with an announced node appended, unless it already shows that node. */
export function withAnnouncedNode(graph: DisplayedGraph, node: GraphNode): DisplayedGraph {
  if (graph.nodes.some((shown) => shown.id === node.id)) return graph;
  return { nodes: [...graph.nodes, node], edges: graph.edges };
}

/** The graph without the node and every link touching it. */
export function withoutNode(graph: DisplayedGraph, nodeId: string): DisplayedGraph {
  if (!graph.nodes.some((shown) => shown.id === nodeId)) return graph;
  return {
    nodes: graph.nodes.filter((node) => node.id !== nodeId),
    edges: graph.edges.filter((edge) => edge.source !== nodeId && edge.target !== nodeId),
  };
}

/**
 * A marker of nodes: the nodes `wanted` names get a copy with the mark, the
 * others pass unchanged. A copy is kept for as long as its original lives, so
 * the canvas sees the same objects from one draw to the next and re-examines
 * only what changed.
 */
function createMarker<M>(has: (node: GraphNode, mark: M) => boolean, withMark: (node: GraphNode, mark: M) => GraphNode) {
  const copies = new WeakMap<GraphNode, GraphNode>();
  return (node: GraphNode, mark: M): GraphNode => {
    if (has(node, mark)) return node;
    const cached = copies.get(node);
    if (cached && has(cached, mark)) return cached;
    const copy = withMark(node, mark);
    copies.set(node, copy);
    return copy;
  };
}

/**
 * Nodes whose `selected` mark follows `selectedIds`. With the same selection
 * and a list that changed in a few nodes (a drag step), only those are looked
 * at again.
 */
export function createHighlighter() {
  const mark = createMarker<boolean>(
    (node, wanted) => (node.selected ?? false) === wanted,
    (node, wanted) => ({ ...node, selected: wanted }),
  );
  let last: { nodes: readonly GraphNode[]; selectedIds: readonly string[]; chosen: ReadonlySet<string>; shown: GraphNode[] } | null = null;
  return (nodes: readonly GraphNode[], selectedIds: readonly string[]): GraphNode[] => {
    const replaced = last?.selectedIds === selectedIds ? replacedInPlace(last.nodes, nodes) : null;
    let shown: GraphNode[];
    let chosen: ReadonlySet<string>;
    if (last && replaced) {
      ({ chosen, shown } = last);
      if (replaced.length > 0) shown = shown.slice();
      for (const index of replaced) shown[index] = mark(nodes[index], chosen.has(nodes[index].id));
    } else {
      chosen = new Set(selectedIds);
      shown = nodes.map((node) => mark(node, chosen.has(node.id)));
    }
    last = { nodes, selectedIds, chosen, shown };
    return shown;
  };
}

/** The class that leaves a node out of the drawing (app/styles.css). */
export const OFF_WINDOW_CLASS = 'lumen-off-window';

/** Nodes carrying the class that leaves them out of the drawing when `offIds` names them. */
export function createOffWindowMarker() {
  const mark = createMarker<true>(
    (node) => node.className?.split(' ').includes(OFF_WINDOW_CLASS) ?? false,
    (node) => ({ ...node, className: node.className ? `${node.className} ${OFF_WINDOW_CLASS}` : OFF_WINDOW_CLASS }),
  );
  return (nodes: GraphNode[], offIds: ReadonlySet<string>): GraphNode[] =>
    offIds.size === 0 ? nodes : nodes.map((node) => (offIds.has(node.id) ? mark(node, true) : node));
}
