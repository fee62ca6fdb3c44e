// How the canvas is drawn at a given zoom. Far out a node's contents are a few
// pixels across, and every zoom step repaints all of them, so each node is
// drawn as its card alone. The class is styled in app/styles.css.

/** Below this zoom (14 px text is some 4 px tall) nodes are drawn as bare cards. */
export const FAR_VIEW_MAX_ZOOM = 0.3;

export type ViewDepthClass = 'lumen-view-far' | undefined;

export function viewDepthClass(zoom: number): ViewDepthClass {
  return zoom < FAR_VIEW_MAX_ZOOM ? 'lumen-view-far' : undefined;
}
