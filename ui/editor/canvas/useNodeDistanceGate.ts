// Decides which nodes open distant and builds each one's contents once the view
// shows it close enough to read (see nodeDistance.ts).
import { useStoreApi } from '@xyflow/react';
import { useEffect, useRef, useState } from 'react';
import type { GraphEdge, GraphNode } from '../../base/graphTypes';
import { distantAtStart, reveal, revealedBy, startDistance, useNodeDistanceStore, type ViewArea } from './nodeDistance';
import type { Viewport } from '../viewport/wheelZoom';

/** How often, at most, a moving view looks for nodes to build: it builds while a pan goes on, not on every frame. */
export const REVEAL_INTERVAL_MS = 120;

/** The window stands in for the canvas until the canvas has measured itself. */
const areaOf = (viewport: Viewport, width = 0, height = 0): ViewArea => ({
  viewport,
  width: width || window.innerWidth,
  height: height || window.innerHeight,
});

/**
 * `openingView`: the view the canvas is about to move to (its opening fit),
 * when known. `light`: whether the nodes on screen are drawn light now.
 */
export function useNodeDistanceGate(nodes: readonly GraphNode[], startViewport: Viewport, openingView: Viewport | undefined, light: boolean): void {
  const store = useStoreApi<GraphNode, GraphEdge>();
  const lightRef = useRef(light);
  lightRef.current = light;
  const scheduleRef = useRef<() => void>(() => undefined);

  // Decided before the nodes are first drawn, so a distant node's contents are never built just to be dropped.
  // The nodes the first view and the view the canvas opens on show drawn in full are built at once.
  useState(() => startDistance(distantAtStart(nodes, [startViewport, openingView].filter((view) => view !== undefined).map((view) => areaOf(view)))));

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const check = () => {
      timer = undefined;
      const { transform, width, height, nodeLookup } = store.getState();
      const area = areaOf({ x: transform[0], y: transform[1], zoom: transform[2] }, width, height);
      const placeOf = (id: string) => {
        const node = nodeLookup.get(id);
        if (!node) return undefined;
        return { position: node.internals.positionAbsolute, size: { width: node.measured.width ?? 0, height: node.measured.height ?? 0 } };
      };
      reveal(revealedBy(useNodeDistanceStore.getState().distant, placeOf, area, !lightRef.current));
    };
    const schedule = () => {
      if (timer === undefined && useNodeDistanceStore.getState().distant.size > 0) timer = setTimeout(check, REVEAL_INTERVAL_MS);
    };
    const unsubscribe = store.subscribe((state, previous) => {
      if (state.transform !== previous.transform || state.nodes !== previous.nodes || state.width !== previous.width || state.height !== previous.height) schedule();
    });
    schedule();
    scheduleRef.current = schedule;
    return () => {
      scheduleRef.current = () => undefined;
      unsubscribe();
      if (timer !== undefined) clearTimeout(timer);
      startDistance(new Set());
    };
  }, [store]);

  // Drawn in full again where the view stands: build what it shows.
  useEffect(() => {
    if (!light) scheduleRef.current();
  }, [light]);
}
