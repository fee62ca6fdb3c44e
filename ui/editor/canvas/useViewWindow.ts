// Follows the view for what the canvas holds and draws around it (see
// viewWindow.ts), and for whether the nodes on screen are drawn light. Panning
// changes nothing here until the view nears the edge of a window.
import { useStoreApi } from '@xyflow/react';
import { useEffect, useMemo, useRef, useState } from 'react';
import type { GraphEdge, GraphNode } from '../../base/graphTypes';
import { makeDistant } from './nodeDistance';
import {
  HOLD_MARGIN,
  WINDOW_MARGIN,
  countOnScreen,
  drawsLight,
  grown,
  sameList,
  sameSet,
  viewBox,
  windowServes,
  type Box,
} from './viewWindow';
import { shareOut, type Share } from './viewShare';
import type { Viewport } from '../viewport/wheelZoom';

export interface ViewWindow {
  /** Whether the nodes on screen are drawn light. */
  light: boolean;
  /** The nodes to hand the canvas. */
  nodes: GraphNode[];
  /** Of those, the ones left out of the drawing. */
  offWindow: ReadonlySet<string>;
  /** The nodes the canvas does not hold. */
  kept: GraphNode[];
  /** The links to hand the canvas. */
  edges: GraphEdge[];
}

interface Windows {
  drawing: Box;
  holding: Box;
}

/** The window stands in for the canvas until the canvas has measured itself. */
function viewOf(transform: readonly [number, number, number], width: number, height: number): Box {
  return viewBox({ x: transform[0], y: transform[1], zoom: transform[2] }, width || window.innerWidth, height || window.innerHeight);
}

const windowsAround = (view: Box): Windows => ({ drawing: grown(view, WINDOW_MARGIN), holding: grown(view, HOLD_MARGIN) });

/** The node holding the focus (being typed into), which stays drawn. */
function focusedNodeId(): string | null {
  const active = document.activeElement;
  return active instanceof Element ? (active.closest('.react-flow__node')?.getAttribute('data-id') ?? null) : null;
}

/** The previous value again when equal by `same`, so what depends on it sees no change. */
function useSteady<T>(value: T, same: (a: T, b: T) => boolean): T {
  const last = useRef(value);
  if (!same(value, last.current)) last.current = value;
  return last.current;
}

/**
 * `nodes` and `edges`: what the canvas is given to draw. `openingView`: the
 * view the canvas is about to move to (its opening fit), while it is on its
 * way there; the drawing is prepared for that view meanwhile.
 */
export function useViewWindow(nodes: GraphNode[], edges: GraphEdge[], startViewport: Viewport, openingView?: Viewport): ViewWindow {
  const store = useStoreApi<GraphNode, GraphEdge>();
  const [start] = useState(() => {
    const views = [startViewport, openingView].filter((view) => view !== undefined).map((view) => viewBox(view, window.innerWidth, window.innerHeight));
    const onScreen = Math.max(...views.map((view) => countOnScreen(nodes, view)));
    return { windows: windowsAround(views[views.length - 1]), light: drawsLight(false, onScreen) };
  });
  const [windows, setWindows] = useState(start.windows);
  const windowsRef = useRef(windows);
  const [light, setLight] = useState(start.light);
  const lightRef = useRef(light);
  lightRef.current = light;
  const openingRef = useRef(openingView);
  openingRef.current = openingView;
  const nodesRef = useRef(nodes);
  nodesRef.current = nodes;

  const recount = (onScreen: number) => {
    const next = drawsLight(lightRef.current, onScreen);
    if (next === lightRef.current) return;
    lightRef.current = next;
    setLight(next);
  };

  useEffect(() => {
    // How many nodes are on screen changes much with the zoom and little with a
    // pan: counted when the zoom or the windows change, not on every pan step.
    let counted: { zoom: number; windows: Windows } | null = null;
    const follow = () => {
      const { transform, width, height } = store.getState();
      const opening = openingRef.current;
      const shown = opening ? ([opening.x, opening.y, opening.zoom] as const) : transform;
      const view = viewOf(shown, width, height);
      const current = windowsRef.current;
      const next = {
        drawing: windowServes(current.drawing, view, WINDOW_MARGIN) ? current.drawing : grown(view, WINDOW_MARGIN),
        holding: windowServes(current.holding, view, HOLD_MARGIN) ? current.holding : grown(view, HOLD_MARGIN),
      };
      if (next.drawing !== current.drawing || next.holding !== current.holding) {
        windowsRef.current = next;
        setWindows(next);
      }
      if (counted?.zoom !== shown[2] || counted.windows !== windowsRef.current) {
        counted = { zoom: shown[2], windows: windowsRef.current };
        recount(countOnScreen(nodesRef.current, view));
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
    recount(countOnScreen(nodes, viewOf(opening ? [opening.x, opening.y, opening.zoom] : transform, width, height)));
  }, [nodes, store]);

  const lastShare = useRef<Share<GraphNode, GraphEdge> | undefined>(undefined);
  const share = useMemo(() => {
    // The canvas's own records say whose handles it has measured.
    const { nodeLookup } = store.getState();
    const focused = focusedNodeId();
    const rules = {
      handlesKnown: (id: string) => nodeLookup.get(id)?.internals.handleBounds !== undefined,
      pinned: (id: string) => id === focused,
    };
    return shareOut(nodes, edges, windows.drawing, windows.holding, rules, lastShare.current);
  }, [nodes, edges, windows, store]);
  lastShare.current = share;

  const offWindow = useSteady(share.offWindow, sameSet);
  const kept = useSteady(share.kept, sameList);
  const windowEdges = useSteady(share.edges, sameList);

  // A node the canvas lets go is a bare card when it comes back, its contents built again once it is near the view.
  useEffect(() => makeDistant(kept.map((node) => node.id)), [kept]);

  return { light, nodes: share.held, offWindow, kept, edges: windowEdges };
}
