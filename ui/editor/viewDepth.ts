// How the canvas is drawn at a given zoom. Near full size the view moves as
// one composited layer. Far out a node's contents are a few pixels across and
// every pan repaints all of them, so each node is drawn as its card alone.
// Both classes are styled in app/styles.css.

/** From this zoom on the view moves as one composited layer. */
export const LAYERED_VIEW_MIN_ZOOM = 0.5;
/** Below this zoom (14 px text is some 4 px tall) nodes are drawn as bare cards. */
export const FAR_VIEW_MAX_ZOOM = 0.3;

export type ViewDepthClass = 'lumen-view-layered' | 'lumen-view-far' | undefined;

export function viewDepthClass(zoom: number): ViewDepthClass {
  if (zoom >= LAYERED_VIEW_MIN_ZOOM) return 'lumen-view-layered';
  if (zoom < FAR_VIEW_MAX_ZOOM) return 'lumen-view-far';
  return undefined;
}
