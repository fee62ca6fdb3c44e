// Fitting and centring the view over the whole graph (not only the nodes the
// canvas currently draws, so culling never hides a node from a fit).
import type { GraphNode } from '../../base/graphTypes';
import { clampZoom, type Viewport } from './wheelZoom';

export interface Bounds {
  x: number;
  y: number;
  width: number;
  height: number;
}

// A node that was never drawn has no measured size yet; it counts with this one.
export const UNMEASURED_NODE_SIZE = { width: 400, height: 300 };

export function nodeSize(node: GraphNode): { width: number; height: number } {
  const width = node.measured?.width ?? node.width ?? UNMEASURED_NODE_SIZE.width;
  const height = node.measured?.height ?? node.height ?? UNMEASURED_NODE_SIZE.height;
  return { width, height };
}

/** The box around every node, or null for an empty graph. */
export function graphBounds(nodes: readonly GraphNode[]): Bounds | null {
  if (nodes.length === 0) return null;
  let left = Infinity;
  let top = Infinity;
  let right = -Infinity;
  let bottom = -Infinity;
  // Read in place, not through nodeSize: this runs over every node on each drag step.
  for (const node of nodes) {
    const { x, y } = node.position;
    const width = node.measured?.width ?? node.width ?? UNMEASURED_NODE_SIZE.width;
    const height = node.measured?.height ?? node.height ?? UNMEASURED_NODE_SIZE.height;
    if (x < left) left = x;
    if (y < top) top = y;
    if (x + width > right) right = x + width;
    if (y + height > bottom) bottom = y + height;
  }
  return { x: left, y: top, width: right - left, height: bottom - top };
}

/**
 * The viewport that fits `bounds` into a view of width × height reduced by the
 * factor 1 + margin, centred.
 */
export function fitViewport(bounds: Bounds, width: number, height: number, margin: number): Viewport {
  const usableWidth = width / (1 + margin);
  const usableHeight = height / (1 + margin);
  const zoomX = bounds.width > 0 ? usableWidth / bounds.width : Infinity;
  const zoomY = bounds.height > 0 ? usableHeight / bounds.height : Infinity;
  const raw = Math.min(zoomX, zoomY);
  const zoom = clampZoom(Number.isFinite(raw) ? raw : 1);
  return centreViewport(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2, zoom, width, height);
}

/** The viewport that shows canvas point (cx, cy) in the middle of the view at `zoom`. */
export function centreViewport(cx: number, cy: number, zoom: number, width: number, height: number): Viewport {
  return { x: width / 2 - cx * zoom, y: height / 2 - cy * zoom, zoom };
}
