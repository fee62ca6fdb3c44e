// The pictures linked into an image generation node's "image" input.
import type { GraphEdge, GraphNode } from '../../../base/graphTypes';
import { linksInto } from '../../../graph/nodeInputs';
import { nodeKind } from '../../../graph/nodeKind';
import { isImageLink } from './imageModeRules';

export interface ConnectedImage {
  url: string;
  name: string;
}

function pictureOf(node: GraphNode): string {
  const data = node.data ?? {};
  for (const field of ['imageUrl', 'output', 'url'] as const) {
    const value = data[field];
    if (typeof value === 'string' && value !== '') return value;
  }
  return '';
}

export function connectedImages(nodeId: string, nodes: readonly GraphNode[], edges: readonly GraphEdge[]): ConnectedImage[] {
  const images: ConnectedImage[] = [];
  for (const { edge, source } of linksInto(nodeId, nodes, edges)) {
    if (!source || !isImageLink(edge)) continue;
    const url = pictureOf(source);
    if (!url) continue;
    const label = source.data?.label;
    images.push({ url, name: typeof label === 'string' && label ? label : nodeKind(source) || '未知节点' });
  }
  return images;
}
