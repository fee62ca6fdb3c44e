// Lookups over the graph's lists, built once per list and shared by every
// node view that asks, so a view's narrow read costs its own links, not the
// whole graph, on each store change.
import type { GraphEdge, GraphNode } from '../base/graphTypes';

const incomingByList = new WeakMap<readonly GraphEdge[], Map<string, GraphEdge[]>>();
const outgoingByList = new WeakMap<readonly GraphEdge[], Map<string, GraphEdge[]>>();
const nodesByList = new WeakMap<readonly GraphNode[], Map<string, GraphNode>>();
const none: readonly GraphEdge[] = [];

function edgesByEnd(cache: WeakMap<readonly GraphEdge[], Map<string, GraphEdge[]>>, edges: readonly GraphEdge[], end: 'source' | 'target') {
  let index = cache.get(edges);
  if (!index) {
    index = new Map();
    for (const edge of edges) {
      const atEnd = index.get(edge[end]);
      if (atEnd) atEnd.push(edge);
      else index.set(edge[end], [edge]);
    }
    cache.set(edges, index);
  }
  return index;
}

/** The links that end at `nodeId`, in their order in the list. */
export function incomingEdges(edges: readonly GraphEdge[], nodeId: string): readonly GraphEdge[] {
  return edgesByEnd(incomingByList, edges, 'target').get(nodeId) ?? none;
}

/** The links that leave `nodeId`, in their order in the list. */
export function outgoingEdges(edges: readonly GraphEdge[], nodeId: string): readonly GraphEdge[] {
  return edgesByEnd(outgoingByList, edges, 'source').get(nodeId) ?? none;
}

export function nodeById(nodes: readonly GraphNode[], nodeId: string): GraphNode | undefined {
  let index = nodesByList.get(nodes);
  if (!index) {
    index = new Map(nodes.map((node) => [node.id, node]));
    nodesByList.set(nodes, index);
  }
  return index.get(nodeId);
}
