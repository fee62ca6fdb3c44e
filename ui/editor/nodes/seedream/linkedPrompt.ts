import type { GraphEdge, GraphNode } from '../../../base/graphTypes';
import { linksInto } from '../../../graph/nodeInputs';
import { isNodeOfKind } from '../../../graph/nodeKind';

export interface LinkedPrompt {
  prompt: string;
  negativePrompt: string;
}

const text = (value: unknown) => (typeof value === 'string' ? value : '');

/**
 * The prompt of the first link into the node that comes from a prompt node: a link
 * counts when it ends at `prompt`, starts at `prompt`, or names no handle at all.
 */
export function linkedPromptOf(nodeId: string, nodes: readonly GraphNode[], edges: readonly GraphEdge[]): LinkedPrompt {
  for (const { edge, source } of linksInto(nodeId, nodes, edges)) {
    const counts = edge.targetHandle === 'prompt' || edge.sourceHandle === 'prompt' || (!edge.targetHandle && !edge.sourceHandle);
    if (!counts || !isNodeOfKind(source, 'prompt')) continue;
    return { prompt: text(source.data.prompt), negativePrompt: text(source.data.negativePrompt) };
  }
  return { prompt: '', negativePrompt: '' };
}
