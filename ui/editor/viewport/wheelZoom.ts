// The editor's own wheel zoom, for wheel turns the canvas itself doesn't take
// (over the control cluster, the minimap or the search box).

export const MIN_ZOOM = 0.1;
export const MAX_ZOOM = 10;
export const WHEEL_GUARD_MS = 8;
export const WHEEL_ZOOM_MS = 80;

export interface Viewport {
  x: number;
  y: number;
  zoom: number;
}

export const clampZoom = (zoom: number): number => Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom));

/** The zoom after one wheel step of `deltaY` at zoom `zoom`. */
export function wheelZoomTarget(zoom: number, deltaY: number): number {
  const step = 0.003 * Math.min(2, Math.max(0.5, zoom));
  return clampZoom(zoom - deltaY * step);
}

/** The viewport at zoom `nextZoom` that keeps the canvas point under (px, py) in place. */
export function zoomAboutPoint(viewport: Viewport, nextZoom: number, px: number, py: number): Viewport {
  const ratio = nextZoom / viewport.zoom;
  return { x: px - (px - viewport.x) * ratio, y: py - (py - viewport.y) * ratio, zoom: nextZoom };
}

/** Drops steps that come within 8 ms of the last accepted one; the last time is shared by the page. */
export class WheelGuard {
  private last: number | null = null;

  accept(now: number): boolean {
    if (this.last !== null && now - this.last < WHEEL_GUARD_MS) return false;
    this.last = now;
    return true;
  }
}

export const pageWheelGuard = new WheelGuard();
