// Lookups over the graph's lists, built once per list and shared by every
// node view that asks, so a view's narrow read costs its own links, not the
// whole graph, on each store change.
import type { GraphEdge, GraphNode } from '../base/graphTypes';

const incomingByList = new WeakMap<readonly GraphEdge[], Map<string, GraphEdge[]>>();
const nodesByList = new WeakMap<readonly GraphNode[], Map<string, GraphNode>>();
const none: readonly GraphEdge[] = [];

/** The links that end at `nodeId`, in their order in the list. */
export function incomingEdges(edges: readonly GraphEdge[], nodeId: string): readonly GraphEdge[] {
  let index = incomingByList.get(edges);
  if (!index) {
    index = new Map();
    for (const edge of edges) {
      const into = index.get(edge.target);
      if (into) into.push(edge);
      else index.set(edge.target, [edge]);
    }
    incomingByList.set(edges, index);
  }
  return index.get(nodeId) ?? none;
}

export function nodeById(nodes: readonly GraphNode[], nodeId: string): GraphNode | undefined {
  let index = nodesByList.get(nodes);
  if (!index) {
    index = new Map(nodes.map((node) => [node.id, node]));
    nodesByList.set(nodes, index);
  }
  return index.get(nodeId);
}
