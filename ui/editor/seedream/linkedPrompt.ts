import type { GraphEdge, GraphNode } from '../../base/graphTypes';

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
  const byId = new Map(nodes.map((node) => [node.id, node]));
  for (const edge of edges) {
    if (edge.target !== nodeId) continue;
    const counts = edge.targetHandle === 'prompt' || edge.sourceHandle === 'prompt' || (!edge.targetHandle && !edge.sourceHandle);
    if (!counts) continue;
    const source = byId.get(edge.source);
    if (source?.data?.type !== 'prompt') continue;
    return { prompt: text(source.data.prompt), negativePrompt: text(source.data.negativePrompt) };
  }
  return { prompt: '', negativePrompt: '' };
}
