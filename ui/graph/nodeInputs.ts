// What flows into a node: the links that end at it, in list order, each with
// the node it comes from. Every reader of a node's inputs starts here.
import type { GraphEdge, GraphNode } from '../base/graphTypes';
import { incomingEdges, nodeById } from './graphIndex';

export interface LinkIn {
  edge: GraphEdge;
  /** The node the link comes from; undefined when the link outlived it. */
  source: GraphNode | undefined;
}

export function linksInto(nodeId: string, nodes: readonly GraphNode[], edges: readonly GraphEdge[]): LinkIn[] {
  return incomingEdges(edges, nodeId).map((edge) => ({ edge, source: nodeById(nodes, edge.source) }));
}
