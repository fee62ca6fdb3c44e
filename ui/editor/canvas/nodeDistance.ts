// Nodes drawn as bare cards until they are first seen up close. A large graph
// opens fitted far out, where a node's contents are a few pixels across and
// hidden anyway; building them for every node costs seconds on opening and
// leaves thousands of elements for the browser to walk on every frame. A node
// kept distant has its saved size and its handles (so its links end where they
// always did); its contents are built the first time it is in view while the
// canvas draws in full (few nodes on screen), and from then on stay, with
// whatever state they hold.
import { create } from 'zustand';
import { boxMeetsView } from '../viewport/viewportCulling';
import { countOnScreen, drawsLight, viewBox } from './viewWindow';
import type { Viewport } from '../viewport/wheelZoom';

/** Share of the view's size, on each side, within which a node counts as in view. */
export const NEAR_VIEW_MARGIN = 0.25;

export interface NodeDistanceState {
  /** The nodes drawn as bare cards for now. */
  distant: ReadonlySet<string>;
}

export const useNodeDistanceStore = create<NodeDistanceState>(() => ({ distant: new Set<string>() }));

export interface PlacedNode {
  id: string;
  position: { x: number; y: number };
  measured?: { width?: number; height?: number };
}

export interface ViewArea {
  viewport: Viewport;
  width: number;
  height: number;
}

/** The size the node was last drawn at, when it was saved with one. */
export function savedSize(node: Pick<PlacedNode, 'measured'>): { width: number; height: number } | null {
  const width = node.measured?.width;
  const height = node.measured?.height;
  return width && height && width > 0 && height > 0 ? { width, height } : null;
}

/** Whether the node's box meets the view, widened by the margin on each side. */
export function meetsView(position: { x: number; y: number }, size: { width: number; height: number }, area: ViewArea): boolean {
  return boxMeetsView(position, size, area.viewport, area.width, area.height, NEAR_VIEW_MARGIN);
}

/** Whether the canvas draws in full what the view shows: few enough nodes on screen. */
export function drawnInFull(nodes: readonly PlacedNode[], area: ViewArea): boolean {
  return !drawsLight(false, countOnScreen(nodes, viewBox(area.viewport, area.width, area.height)));
}

/**
 * The nodes to open as bare cards: those saved with a size that none of the
 * opening views shows drawn in full. A node without a size is built at once,
 * since the canvas must measure it.
 */
export function distantAtStart(nodes: readonly PlacedNode[], areas: readonly ViewArea[]): Set<string> {
  const distant = new Set<string>();
  const readableAreas = areas.filter((area) => drawnInFull(nodes, area));
  for (const node of nodes) {
    const size = savedSize(node);
    if (size && !readableAreas.some((area) => meetsView(node.position, size, area))) distant.add(node.id);
  }
  return distant;
}

/** The distant nodes the view now shows, while the canvas draws in full (`full`). */
export function revealedBy(
  distant: ReadonlySet<string>,
  placeOf: (id: string) => { position: { x: number; y: number }; size: { width: number; height: number } } | undefined,
  area: ViewArea,
  full: boolean,
): string[] {
  if (distant.size === 0 || !full) return [];
  const revealed: string[] = [];
  for (const id of distant) {
    const place = placeOf(id);
    // A node the canvas does not hold now (culled, or deleted and maybe coming back) stays as it is.
    if (place && meetsView(place.position, place.size, area)) revealed.push(id);
  }
  return revealed;
}

export function startDistance(distant: Set<string>): void {
  useNodeDistanceStore.setState({ distant });
}

/** The nodes drawn as bare cards again (their views were let go). */
export function makeDistant(ids: readonly string[]): void {
  if (ids.every((id) => useNodeDistanceStore.getState().distant.has(id))) return;
  useNodeDistanceStore.setState((state) => {
    const distant = new Set(state.distant);
    for (const id of ids) distant.add(id);
    return { distant };
  });
}

export function reveal(ids: readonly string[]): void {
  if (ids.length === 0) return;
  useNodeDistanceStore.setState((state) => {
    const distant = new Set(state.distant);
    for (const id of ids) distant.delete(id);
    return { distant };
  });
}
