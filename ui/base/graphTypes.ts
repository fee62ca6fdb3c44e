// The graph's shared records, as they live in the canvas store and in its persisted
// record: the flow library's own node and link types over our data.
import type { Edge, Node } from '@xyflow/react';

export type NodeType =
  | 'prompt'
  | 'textInput'
  | 'imageInput'
  | 'videoInput'
  | 'imageGen'
  | 'videoGen'
  | 'audioGen'
  | 'seedream'
  | 'output';

export interface NodeData {
  type?: string;
  label?: string;
  isExpanded?: boolean;
  params?: Record<string, unknown>;
  task?: Record<string, unknown>;
  [field: string]: unknown;
}

export interface EdgeData {
  type?: string;
  label?: string;
  [field: string]: unknown;
}

/** A node on the canvas; every stored node names its view type. */
export type GraphNode = Node<NodeData, string>;

export type GraphEdge = Edge<EdgeData>;

export interface GraphSnapshot {
  nodes: GraphNode[];
  edges: GraphEdge[];
}
