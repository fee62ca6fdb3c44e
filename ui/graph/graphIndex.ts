// Lookups over the graph's lists, built once per list and shared by every
// node view that asks, so a view's narrow read costs its own links, not the
// whole graph, on each store change.
import type { GraphEdge, GraphNode } from '../base/graphTypes';

/** What a lookup of links needs of a link. */
type Link = Pick<GraphEdge, 'source' | 'target'>;

const incomingByList = new WeakMap<readonly Link[], Map<string, Link[]>>();
const outgoingByList = new WeakMap<readonly Link[], Map<string, Link[]>>();
const none: readonly Link[] = [];

function edgesByEnd(cache: WeakMap<readonly Link[], Map<string, Link[]>>, edges: readonly Link[], end: 'source' | 'target') {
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
export function incomingEdges<E extends Link = GraphEdge>(edges: readonly E[], nodeId: string): readonly E[] {
  return (edgesByEnd(incomingByList, edges, 'target').get(nodeId) ?? none) as readonly E[];
}

/** The links that leave `nodeId`, in their order in the list. */
export function outgoingEdges<E extends Link = GraphEdge>(edges: readonly E[], nodeId: string): readonly E[] {
  return (edgesByEnd(outgoingByList, edges, 'source').get(nodeId) ?? none) as readonly E[];
}

// Where each node stood in the list the positions were last read from. A
// change of one node (a drag step) makes a new list with every node where it
// was, so one reading serves list after list: a lookup is checked against the
// list it is asked of, and the positions are read again only when the node is
// not where they say.
let positions = new Map<string, number>();
let positionsFrom: readonly unknown[] | null = null;

/** Where the node `nodeId` stands in `list`, or -1. */
export function indexOfNode(list: readonly { id: string }[], nodeId: string): number {
  const at = positions.get(nodeId);
  if (at !== undefined && list[at]?.id === nodeId) return at;
  if (positionsFrom === list) return -1;
  positions = new Map(list.map((node, index) => [node.id, index]));
  positionsFrom = list;
  return positions.get(nodeId) ?? -1;
}

export function nodeById<N extends { id: string } = GraphNode>(nodes: readonly N[], nodeId: string): N | undefined {
  const at = indexOfNode(nodes, nodeId);
  return at < 0 ? undefined : nodes[at];
}
