// What every node view does to its own node: write the fields it changes
// (merged into the node's current data) and delete itself.
import { useCallback } from 'react';
import { useCanvasStore } from '../../../graph/canvasStore';
import { deleteNode } from '../../actions';
import type { NodeData } from '../../../base/graphTypes';

/** A writer that merges a patch of changed fields into the node's current data. */
export function useNodeDataWriter(nodeId: string): (patch: Record<string, unknown>) => void {
  return useCallback((patch) => useCanvasStore.getState().updateNodeData(nodeId, patch), [nodeId]);
}

/** The node's current data in the store (fresher than the props of the last render). */
export function currentNodeData(nodeId: string): NodeData | undefined {
  return useCanvasStore.getState().nodes.find((node) => node.id === nodeId)?.data;
}

/** Deletes the node with its links, as one undo step, and tells the rest of the page. */
export const removeNode = deleteNode;

export function textField(value: unknown): string {
  return typeof value === 'string' ? value : value === undefined || value === null ? '' : String(value);
}

/** A media link field, or undefined when it holds none. */
export function mediaUrlField(value: unknown): string | undefined {
  return typeof value === 'string' && value ? value : undefined;
}

export function isExpanded(data: NodeData | undefined): boolean {
  return data?.isExpanded !== false;
}
