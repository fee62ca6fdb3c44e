// View moves of the editor (fit, zoom steps, centring) computed over the whole
// graph in the store, so nodes that culling leaves out still count.
import { useReactFlow, useStoreApi } from '@xyflow/react';
import { useMemo } from 'react';
import { useCanvasStore } from '../../graph/canvasStore';
import { centreViewport, fitViewport, graphBounds } from '../viewport/fitView';

export interface EditorView {
  /** Settles once the view has got there. */
  fitAll(margin: number, duration: number): Promise<unknown>;
  zoomIn(duration: number): void;
  zoomOut(duration: number): void;
  centreOn(x: number, y: number, zoom: number, duration: number): void;
}

export function useEditorView(): EditorView {
  const flow = useReactFlow();
  const storeApi = useStoreApi();
  return useMemo(() => {
    const viewSize = () => {
      const { width, height } = storeApi.getState();
      return { width, height };
    };
    return {
      fitAll(margin, duration) {
        const bounds = graphBounds(useCanvasStore.getState().nodes);
        const { width, height } = viewSize();
        if (!bounds || width <= 0 || height <= 0) return Promise.resolve();
        return flow.setViewport(fitViewport(bounds, width, height, margin), { duration });
      },
      zoomIn(duration) {
        void flow.zoomIn({ duration });
      },
      zoomOut(duration) {
        void flow.zoomOut({ duration });
      },
      centreOn(x, y, zoom, duration) {
        const { width, height } = viewSize();
        void flow.setViewport(centreViewport(x, y, zoom, width, height), { duration });
      },
    };
  }, [flow, storeApi]);
}
