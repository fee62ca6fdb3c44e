// The drawn form of a link: its curve and its state.

export type LinkState = 'invalid' | 'selected' | 'animated' | 'plain';

export const LINK_STATE_STYLE: Readonly<Record<LinkState, { color: string; width: number }>> = {
  invalid: { color: '#ff4444', width: 4 },
  selected: { color: '#10B981', width: 4 },
  animated: { color: '#4B21FF', width: 3 },
  plain: { color: '#666666', width: 3 },
};

export function linkState(edge: { data?: { type?: string } | null; selected?: boolean; animated?: boolean }): LinkState {
  if (edge.data?.type === 'invalid') return 'invalid';
  if (edge.selected) return 'selected';
  if (edge.animated) return 'animated';
  return 'plain';
}

/** How far the control points stand out from the ends: 0.3 of the distance, at most 150. */
export function curveOffset(sx: number, sy: number, tx: number, ty: number): number {
  return Math.min(0.3 * Math.hypot(tx - sx, ty - sy), 150);
}

/** A cubic curve that leaves the source and enters the target horizontally. */
export function linkPath(sx: number, sy: number, tx: number, ty: number): string {
  const offset = curveOffset(sx, sy, tx, ty);
  return `M ${sx},${sy} C ${sx + offset},${sy} ${tx - offset},${ty} ${tx},${ty}`;
}

export const hitStrokeWidth = (lineWidth: number): number => Math.max(lineWidth + 20, 25);

/** The zoom as the toolbar shows it: a whole percentage. */
export const zoomPercent = (zoom: number): string => `${Math.round(zoom * 100)}%`;
