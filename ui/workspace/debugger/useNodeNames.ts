// Names of canvas nodes for the debugger: the label, else the kind, else the id.
import { useCallback } from 'react';
import { useCanvasStore } from '../../graph/canvasStore';
import type { GraphNode } from '../../base/graphTypes';
import { nodeKind } from '../../graph/nodeKind';

export function nodeName(node: GraphNode | undefined, nodeId: string): string {
  const data = node?.data;
  if (typeof data?.label === 'string' && data.label !== '') return data.label;
  return nodeKind(node) || nodeId;
}

export function useNodeNames(): { nodes: GraphNode[]; nameOf(nodeId: string): string } {
  const nodes = useCanvasStore((state) => state.nodes);
  const nameOf = useCallback((nodeId: string) => nodeName(nodes.find((node) => node.id === nodeId), nodeId), [nodes]);
  return { nodes, nameOf };
}
