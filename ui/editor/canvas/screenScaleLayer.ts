// The canvas moves as one composited layer painted at screen scale.
//
// The flow library draws the graph in a viewport element transformed by
// translate(x, y) scale(zoom). WebKit paints a composited layer at the size of
// its untransformed contents, so a layer with the zoom in its own transform is
// painted some hundred times too large far out. Here the zoom moves one level
// down onto the viewport's children and the viewport itself keeps only the
// translation: its layer holds the graph as it looks on screen, and a pan moves
// that layer without painting anything.
//
// The library's own transform on the viewport is left as it is (it reads the
// zoom back from it when it measures nodes); the individual `translate` and
// `scale` properties are applied before it and cancel its scale:
//   translate(x − x/z, y − y/z) · scale(1/z) · translate(x, y) · scale(z) = translate(x, y)
import { useStoreApi } from '@xyflow/react';
import { useLayoutEffect } from 'react';

interface ViewTransform {
  x: number;
  y: number;
  zoom: number;
}

/** The viewport's own properties that leave it at translate(x, y) on top of the library's transform. */
export function viewportCounterTransform({ x, y, zoom }: ViewTransform): { translate: string; scale: string } {
  return {
    translate: `${x - x / zoom}px ${y - y / zoom}px`,
    scale: `${1 / zoom}`,
  };
}

function applyScale(layers: HTMLCollection, zoom: number) {
  for (const layer of Array.from(layers)) {
    if (layer instanceof HTMLElement || layer instanceof SVGElement) layer.style.setProperty('scale', String(zoom));
  }
}

/** Keeps the canvas's viewport painted at screen scale while it pans and zooms. */
export function useScreenScaleLayer(): void {
  const store = useStoreApi();

  useLayoutEffect(() => {
    let viewport: HTMLElement | null = null;
    let shown: [number, number, number] | null = null;
    // Layers the library mounts later (the line drawn while linking) take the zoom too.
    const added = new MutationObserver(() => {
      if (viewport && shown) applyScale(viewport.children, shown[2]);
    });

    const apply = () => {
      const { transform, domNode } = store.getState();
      if (!viewport?.isConnected) {
        viewport = domNode?.querySelector<HTMLElement>('.react-flow__viewport') ?? null;
        shown = null;
        added.disconnect();
        if (!viewport) return;
        added.observe(viewport, { childList: true });
      }
      if (shown && shown[0] === transform[0] && shown[1] === transform[1] && shown[2] === transform[2]) return;
      const zoomChanged = !shown || shown[2] !== transform[2];
      shown = transform;
      const counter = viewportCounterTransform({ x: transform[0], y: transform[1], zoom: transform[2] });
      viewport.style.setProperty('translate', counter.translate);
      viewport.style.setProperty('scale', counter.scale);
      if (zoomChanged) applyScale(viewport.children, transform[2]);
    };

    apply();
    const unsubscribe = store.subscribe(apply);
    return () => {
      unsubscribe();
      added.disconnect();
    };
  }, [store]);
}
