// What the canvas holds and draws around the view, so that with the same
// nodes on screen a frame costs the same whatever the graph's size. Only the
// nodes in a window around the view are laid out and painted, and only the
// links that cross it are handed to the canvas. The canvas holds the nodes in
// a wider window besides (so a pan does not build and drop their views at
// every step), the nodes at the far end of the links it draws, the selected
// ones (a drag moves them all) and the ones it has yet to measure; for the
// others only what acts beyond drawing keeps running (nodeKeepers.tsx). Each
// window is the view grown on every side, moved only once the view comes near
// its edge, so a pan changes nothing here until then.
//
// How the nodes on screen are drawn also follows how many there are: beyond a
// few hundred each node is drawn light (its card, colour, icon and title, see
// app/styles.css) and the links by one light layer; a small graph is drawn in
// full at every zoom.
import type { Viewport } from '../viewport/wheelZoom';

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Share of the view's size drawn beyond it on each side. */
export const WINDOW_MARGIN = 0.5;
/** Share of the view's size beyond it on each side within which the canvas holds nodes. */
export const HOLD_MARGIN = 1;
/** The view grown by this share on each side must lie in the window, or the window moves. */
export const WINDOW_SLACK = 0.1;
/**
 * Nodes on screen beyond which they are drawn light, and below which in full
 * again (apart, so a view near the line does not switch on every step).
 * Measured in the real program (bench/canvas-real.mjs, SCENARIOS=threshold):
 * drawn in full, a pan or drag frame takes some 1.5 display frames with 60 to
 * 110 nodes on screen and 1.7 with 160, its slowest frames near two; drawn
 * light, 1.1 to 1.3 whatever the count. The line lies where the full drawing's
 * slowest frames come near two display frames; fewer nodes, small graphs
 * fitted among them, are drawn in full, with every control and link to hand.
 */
export const LIGHT_ABOVE = 100;
export const FULL_BELOW = 80;

/** The part of the canvas a view of width × height shows at `viewport`. */
export function viewBox(viewport: Viewport, width: number, height: number): Box {
  return { x: -viewport.x / viewport.zoom, y: -viewport.y / viewport.zoom, width: width / viewport.zoom, height: height / viewport.zoom };
}

/** The box grown by `share` of its size on every side. */
export function grown(box: Box, share: number): Box {
  return { x: box.x - box.width * share, y: box.y - box.height * share, width: box.width * (1 + 2 * share), height: box.height * (1 + 2 * share) };
}

export function contains(outer: Box, inner: Box): boolean {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width && inner.y + inner.height <= outer.y + outer.height;
}

/**
 * Whether a window set for an earlier view (`margin` around it) still serves
 * this one: the view lies well inside it, and it is not much larger than this
 * view's own (after zooming in, it would keep nodes long out of sight).
 */
export function windowServes(window: Box, view: Box, margin: number): boolean {
  return contains(window, grown(view, WINDOW_SLACK)) && window.width <= grown(view, margin).width * 1.5;
}

/** A node (a stored one, or the canvas's record of it): where it is and, once drawn, its size. */
export interface PlacedNode {
  id: string;
  position: { x: number; y: number };
  measured?: { width?: number; height?: number };
  dragging?: boolean;
}

export function nodeMeets(node: PlacedNode, box: Box): boolean {
  const { x, y } = node.position;
  return x < box.x + box.width && box.x < x + (node.measured?.width ?? 0) && y < box.y + box.height && box.y < y + (node.measured?.height ?? 0);
}

export const hasSize = (node: PlacedNode) => (node.measured?.width ?? 0) > 0 && (node.measured?.height ?? 0) > 0;

/** Whether the span of a link (the box around both its nodes) meets the box. */
export function spanMeets(source: PlacedNode, target: PlacedNode, box: Box): boolean {
  const left = Math.min(source.position.x, target.position.x);
  const top = Math.min(source.position.y, target.position.y);
  const right = Math.max(source.position.x + (source.measured?.width ?? 0), target.position.x + (target.measured?.width ?? 0));
  const bottom = Math.max(source.position.y + (source.measured?.height ?? 0), target.position.y + (target.measured?.height ?? 0));
  return left < box.x + box.width && box.x < right && top < box.y + box.height && box.y < bottom;
}

export interface LinkLike {
  id: string;
  source: string;
  target: string;
}

/** How many nodes meet the view. */
export function countOnScreen(nodes: Iterable<PlacedNode>, view: Box): number {
  let count = 0;
  for (const node of nodes) if (nodeMeets(node, view)) count += 1;
  return count;
}

/** Whether the nodes on screen are drawn light, given how they were drawn so far. */
export function drawsLight(drawnLight: boolean, onScreen: number): boolean {
  return drawnLight ? onScreen >= FULL_BELOW : onScreen > LIGHT_ABOVE;
}

/** Same members in the same order. */
export function sameList<T>(a: readonly T[], b: readonly T[]): boolean {
  return a === b || (a.length === b.length && a.every((item, index) => item === b[index]));
}

export function sameSet<T>(a: ReadonlySet<T>, b: ReadonlySet<T>): boolean {
  if (a.size !== b.size) return false;
  for (const item of a) if (!b.has(item)) return false;
  return true;
}
