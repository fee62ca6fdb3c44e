// The graph's shared records, as they live in the canvas store and in its persisted record.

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

export interface GraphNode {
  id: string;
  type: string;
  position: { x: number; y: number };
  data: NodeData;
  selected?: boolean;
  dragging?: boolean;
  measured?: { width?: number; height?: number };
  width?: number;
  height?: number;
  resizing?: boolean;
  [field: string]: unknown;
}

export interface GraphEdge {
  id: string;
  source: string;
  target: string;
  sourceHandle?: string | null;
  targetHandle?: string | null;
  type?: string;
  animated?: boolean;
  style?: { stroke?: string; strokeWidth?: number; [property: string]: unknown };
  data?: { type?: string; label?: string; [field: string]: unknown };
  selected?: boolean;
  [field: string]: unknown;
}

export interface GraphSnapshot {
  nodes: GraphNode[];
  edges: GraphEdge[];
}
