// Whether the light link layer draws the links (see FarLinks.tsx) rather than
// the canvas's own link views. It takes over as soon as the nodes on screen
// are drawn light, and hands back only once the view has stood still with
// them drawn in full: a zoom or the opening fit passing through does not build
// a thousand link views just to drop them a moment later.
import { useStoreApi } from '@xyflow/react';
import { useEffect, useRef, useState } from 'react';

/** How long the view must stand still, drawn in full, before the canvas's own link views come back. */
export const NEAR_LINKS_SETTLE_MS = 200;

/** `light`: whether the nodes on screen are drawn light now. */
export function useLinksDrawnFar(light: boolean): boolean {
  const store = useStoreApi();
  const [far, setFar] = useState(light);
  const lightRef = useRef(light);
  lightRef.current = light;

  useEffect(() => {
    if (light) {
      setFar(true);
      return;
    }
    let timer: ReturnType<typeof setTimeout> | undefined;
    const settle = () => {
      clearTimeout(timer);
      timer = setTimeout(() => setFar(lightRef.current), NEAR_LINKS_SETTLE_MS);
    };
    settle();
    const unsubscribe = store.subscribe((state, previous) => {
      if (state.transform !== previous.transform) settle();
    });
    return () => {
      unsubscribe();
      clearTimeout(timer);
    };
  }, [store, light]);

  return light || far;
}
