// Who draws the links: the light layer takes over at once when many nodes are
// on screen (or the canvas is about to open on such a view), and hands back to
// the canvas's own link views only once the view has stood still with few.
import { act, cleanup, render } from '@testing-library/react';
import { ReactFlowProvider, useStoreApi } from '@xyflow/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { GraphEdge, GraphNode } from '../../base/graphTypes';
import { installFlowDomStubs } from '../../test/flowTestHarness';
import { NEAR_LINKS_SETTLE_MS } from './useLinksDrawnFar';
import { LIGHT_ABOVE } from './viewWindow';
import { VirtualizedFlow } from './VirtualizedFlow';
import { useVirtualRenderStore } from '../viewport/virtualRenderStore';

let flowStore: ReturnType<typeof useStoreApi> | null = null;
function StoreGrab() {
  flowStore = useStoreApi();
  return null;
}

// Two linked nodes, and beyond the first view (500 × 500 at zoom 1) more nodes
// than are drawn in full, all on screen at zoom 0.2.
const SIZE = { width: 100, height: 60 };
const placed = (id: string, x: number, y: number): GraphNode => ({ id, type: 'plain', position: { x, y }, measured: SIZE, data: {} });
const crowd = Array.from({ length: LIGHT_ABOVE + 1 }, (_, index) => placed(`c${index}`, 600 + (index % 15) * 110, Math.floor(index / 15) * 110));
const nodes: GraphNode[] = [placed('a', 0, 0), placed('b', 300, 0), ...crowd];
const edges: GraphEdge[] = [{ id: 'ab', source: 'a', target: 'b' }];
const farLayerShown = () => document.querySelector('.lumen-far-links') !== null;

function show(openingZoom?: number) {
  render(
    <ReactFlowProvider>
      <VirtualizedFlow nodes={nodes} edges={edges} openingView={openingZoom === undefined ? undefined : { x: 0, y: 0, zoom: openingZoom }}>
        <StoreGrab />
      </VirtualizedFlow>
    </ReactFlowProvider>,
  );
}
const moveTo = (zoom: number, x = 0) => act(() => flowStore!.setState({ transform: [x, 0, zoom] }));

beforeEach(() => {
  installFlowDomStubs();
  vi.useFakeTimers();
  useVirtualRenderStore.setState({ enabled: false, savedViewport: { x: 0, y: 0, zoom: 1 } });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  localStorage.clear();
});

describe('who draws the links', () => {
  it.each([
    ['a canvas opening on a few nodes: its own link views', undefined, false],
    ['a canvas about to open on many nodes: the light layer, from the first draw', 0.2, true],
  ])('%s', (_, openingZoom, far) => {
    show(openingZoom);
    expect(farLayerShown()).toBe(far);
  });

  it('the light layer at once with many nodes on screen; back only once the view stands still with few', () => {
    show();
    moveTo(0.2);
    expect(farLayerShown()).toBe(true);
    // Passing through views with few nodes, as a zoom or a fit does, hands nothing back.
    for (let step = 1; step <= 5; step += 1) {
      moveTo(1, step * 10);
      act(() => vi.advanceTimersByTime(NEAR_LINKS_SETTLE_MS / 2));
    }
    expect(farLayerShown()).toBe(true);
    act(() => vi.advanceTimersByTime(NEAR_LINKS_SETTLE_MS));
    expect(farLayerShown()).toBe(false);
  });
});
