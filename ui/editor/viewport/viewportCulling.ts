// Which nodes lie in or near the view. Every node counts as a fixed box so no
// node has to be measured; the test is linear in the number of nodes.
import type { GraphEdge, GraphNode } from '../../base/graphTypes';
import type { Viewport } from './wheelZoom';

export const CULL_BOX_WIDTH = 400;
export const CULL_BOX_HEIGHT = 300;
export const DEFAULT_VIEWPORT_BUFFER = 0.2;

type Positioned = Pick<GraphNode, 'position'>;

/**
 * Whether a box at `position` of `size` meets a view of width × height at
 * `viewport`, widened on each side by `buffer` times the view's size.
 */
export function boxMeetsView(
  position: { x: number; y: number },
  size: { width: number; height: number },
  viewport: Viewport,
  width: number,
  height: number,
  buffer: number,
): boolean {
  const left = -viewport.x / viewport.zoom;
  const top = -viewport.y / viewport.zoom;
  const right = left + width / viewport.zoom;
  const bottom = top + height / viewport.zoom;
  const mx = (width * buffer) / viewport.zoom;
  const my = (height * buffer) / viewport.zoom;
  const { x, y } = position;
  return x + size.width > left - mx && x < right + mx && y + size.height > top - my && y < bottom + my;
}

const CULL_BOX = { width: CULL_BOX_WIDTH, height: CULL_BOX_HEIGHT };

export function isNodeVisible(node: Positioned, viewport: Viewport, width: number, height: number, buffer = DEFAULT_VIEWPORT_BUFFER): boolean {
  return boxMeetsView(node.position, CULL_BOX, viewport, width, height, buffer);
}

export function getVisibleNodes<N extends Positioned>(nodes: readonly N[], viewport: Viewport, width: number, height: number, buffer = DEFAULT_VIEWPORT_BUFFER): N[] {
  return nodes.filter((node) => isNodeVisible(node, viewport, width, height, buffer));
}

export function isCullingActive(enabled: boolean, nodeCount: number, threshold: number): boolean {
  return enabled && nodeCount > threshold;
}

/** The visible nodes followed by the recently added ones that aren't among them. */
export function nodesToDraw<N extends Positioned & { id: string }>(
  nodes: readonly N[],
  viewport: Viewport,
  width: number,
  height: number,
  buffer: number,
  recentlyAdded: ReadonlySet<string>,
): N[] {
  const visible = getVisibleNodes(nodes, viewport, width, height, buffer);
  if (recentlyAdded.size === 0) return visible;
  const shown = new Set(visible.map((node) => node.id));
  for (const node of nodes) {
    if (recentlyAdded.has(node.id) && !shown.has(node.id)) visible.push(node);
  }
  return visible;
}

/** The links whose two ends are both drawn. */
export function edgesBetween<E extends Pick<GraphEdge, 'source' | 'target'>>(edges: readonly E[], drawnNodes: readonly { id: string }[]): E[] {
  const drawn = new Set(drawnNodes.map((node) => node.id));
  return edges.filter((edge) => drawn.has(edge.source) && drawn.has(edge.target));
}
