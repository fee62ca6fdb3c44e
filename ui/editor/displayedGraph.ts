// What the canvas draws: the store's lists, plus the effect of "node:added" and
// "node:deleted" announcements until the store's next state replaces them, and
// with the highlight taken from the store's selection.
import type { GraphEdge, GraphNode } from '../base/graphTypes';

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
 * Nodes whose `selected` mark follows `selectedIds`. A node whose mark already
 * agrees is passed on unchanged; the others get a copy that is kept for as
 * long as the original lives, so the canvas sees the same objects from one
 * draw to the next and re-examines only what changed.
 */
export function createHighlighter() {
  const copies = new WeakMap<GraphNode, GraphNode>();
  return (nodes: readonly GraphNode[], selectedIds: readonly string[]): GraphNode[] => {
    const chosen = new Set(selectedIds);
    return nodes.map((node) => {
      const wanted = chosen.has(node.id);
      if ((node.selected ?? false) === wanted) return node;
      const cached = copies.get(node);
      if (cached && cached.selected === wanted) return cached;
      const copy = { ...node, selected: wanted };
      copies.set(node, copy);
      return copy;
    });
  };
}
