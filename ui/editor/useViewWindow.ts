// Follows the view for the canvas's drawing window and how its nodes are drawn
// (see viewWindow.ts): which nodes and links lie outside the window, and
// whether the nodes on screen are drawn light. Panning changes nothing here
// until the view nears the window's edge.
import { useStoreApi, type InternalNode } from '@xyflow/react';
import { useEffect, useMemo, useRef, useState } from 'react';
import type { GraphEdge, GraphNode } from '../base/graphTypes';
import { countOnScreen, drawsLight, linksInWindow, nodesOffWindow, sameList, sameSet, viewBox, windowAround, windowServes, type Box, type PlacedNode } from './viewWindow';
import type { Viewport } from './wheelZoom';

export interface ViewWindow {
  /** Whether the nodes on screen are drawn light. */
  light: boolean;
  /** The nodes left out of the drawing. */
  offWindow: ReadonlySet<string>;
  /** The links to hand the canvas. */
  edges: GraphEdge[];
}

/** The window stands in for the canvas until the canvas has measured itself. */
function viewOf(transform: readonly [number, number, number], width: number, height: number): Box {
  return viewBox({ x: transform[0], y: transform[1], zoom: transform[2] }, width || window.innerWidth, height || window.innerHeight);
}

/** The node holding the focus (being typed into), which stays drawn. */
function focusedNodeId(): string | null {
  const active = document.activeElement;
  return active instanceof Element ? (active.closest('.react-flow__node')?.getAttribute('data-id') ?? null) : null;
}

/**
 * `nodes` and `edges`: what the canvas is given to draw. `openingView`: the
 * view the canvas is about to move to (its opening fit), while it is on its
 * way there; the drawing is prepared for that view meanwhile.
 */
export function useViewWindow(nodes: readonly GraphNode[], edges: GraphEdge[], startViewport: Viewport, openingView?: Viewport): ViewWindow {
  const store = useStoreApi<GraphNode, GraphEdge>();
  const [start] = useState(() => {
    const views = [startViewport, openingView].filter((view) => view !== undefined).map((view) => viewBox(view, window.innerWidth, window.innerHeight));
    const onScreen = Math.max(...views.map((view) => countOnScreen(nodes, view)));
    return { window: windowAround(views[views.length - 1]), light: drawsLight(false, onScreen) };
  });
  const [drawingWindow, setDrawingWindow] = useState(start.window);
  const windowRef = useRef(drawingWindow);
  const [light, setLight] = useState(start.light);
  const lightRef = useRef(light);
  lightRef.current = light;
  const openingRef = useRef(openingView);
  openingRef.current = openingView;

  useEffect(() => {
    // How many nodes are on screen changes much with the zoom and little with a
    // pan: counted when the zoom or the window changes, not on every pan step.
    let counted: { zoom: number; window: Box } | null = null;
    const follow = () => {
      const { transform, width, height, nodeLookup } = store.getState();
      const opening = openingRef.current;
      const shown = opening ? ([opening.x, opening.y, opening.zoom] as const) : transform;
      const view = viewOf(shown, width, height);
      const current = windowRef.current;
      const next = windowServes(current, view) ? current : windowAround(view);
      if (next !== current) {
        windowRef.current = next;
        setDrawingWindow(next);
      }
      if (counted?.zoom !== shown[2] || counted.window !== next) {
        counted = { zoom: shown[2], window: next };
        const light = drawsLight(lightRef.current, countOnScreen(nodeLookup.values(), view));
        if (light !== lightRef.current) {
          lightRef.current = light;
          setLight(light);
        }
      }
    };
    // Once the opening fit has got there (or at once, without one), the view it is at.
    follow();
    const unsubscribe = store.subscribe((state, previous) => {
      if (state.transform !== previous.transform || state.width !== previous.width || state.height !== previous.height) follow();
    });
    return unsubscribe;
  }, [store, openingView]);

  // Nodes added, removed or moved change how many are on screen too.
  useEffect(() => {
    const { transform, width, height } = store.getState();
    const opening = openingRef.current;
    const next = drawsLight(lightRef.current, countOnScreen(nodes, viewOf(opening ? [opening.x, opening.y, opening.zoom] : transform, width, height)));
    if (next !== lightRef.current) {
      lightRef.current = next;
      setLight(next);
    }
  }, [nodes, store]);

  // The canvas's own records know which nodes it has measured; they follow
  // `nodes` one draw behind, which only delays leaving a node out.
  const lastOff = useRef<ReadonlySet<string>>(new Set());
  const offWindow = useMemo(() => {
    const { nodeLookup } = store.getState();
    const focused = focusedNodeId();
    const off = nodesOffWindow(nodeLookup.values() as Iterable<PlacedNode>, drawingWindow, (id) => id === focused);
    return sameSet(off, lastOff.current) ? lastOff.current : off;
    // `nodes`: the records it reads change with them.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [nodes, drawingWindow, store]);
  lastOff.current = offWindow;

  const lastEdges = useRef<GraphEdge[]>(edges);
  const windowEdges = useMemo(() => {
    const { nodeLookup } = store.getState();
    const nodeOf = (id: string): PlacedNode | undefined => nodeLookup.get(id) as InternalNode<GraphNode> | undefined;
    const inWindow = linksInWindow(edges, nodeOf, drawingWindow);
    return sameList(inWindow, lastEdges.current) ? lastEdges.current : inWindow;
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [nodes, edges, drawingWindow, store]);
  lastEdges.current = windowEdges;

  return { light, offWindow, edges: windowEdges };
}
