// Whether the far-out link layer draws the links (see FarLinks.tsx) rather than
// the canvas's own link views. It takes over as soon as the view is far out,
// and hands back only once the view has stood still close enough in: a zoom or
// the opening fit passing through closer zooms does not build a thousand link
// views just to drop them a moment later.
import { useStoreApi } from '@xyflow/react';
import { useEffect, useState } from 'react';
import { FAR_VIEW_MAX_ZOOM } from './viewDepth';

/** How long the view must stand still, close enough in, before the canvas's own link views come back. */
export const NEAR_LINKS_SETTLE_MS = 200;

/** `openingZoom`: the zoom of the view the canvas is about to open on (its first fit), when known. */
export function useLinksDrawnFar(openingZoom: number | undefined): boolean {
  const store = useStoreApi();
  const [far, setFar] = useState(() => Math.min(openingZoom ?? Infinity, store.getState().transform[2]) < FAR_VIEW_MAX_ZOOM);
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const unsubscribe = store.subscribe((state, previous) => {
      if (state.transform === previous.transform) return;
      clearTimeout(timer);
      if (state.transform[2] < FAR_VIEW_MAX_ZOOM) setFar(true);
      else timer = setTimeout(() => setFar(store.getState().transform[2] < FAR_VIEW_MAX_ZOOM), NEAR_LINKS_SETTLE_MS);
    });
    return () => {
      unsubscribe();
      clearTimeout(timer);
    };
  }, [store]);
  return far;
}
