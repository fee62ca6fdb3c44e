// The pictures linked into an image generation node's "image" input.
import type { GraphEdge, GraphNode } from '../../base/graphTypes';
import { imageLinksInto } from './imageModeRules';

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
  const byId = new Map(nodes.map((node) => [node.id, node]));
  const images: ConnectedImage[] = [];
  for (const edge of imageLinksInto(nodeId, edges)) {
    const source = byId.get(edge.source);
    if (!source) continue;
    const url = pictureOf(source);
    if (!url) continue;
    const label = source.data?.label;
    images.push({ url, name: typeof label === 'string' && label ? label : source.type || '未知节点' });
  }
  return images;
}
