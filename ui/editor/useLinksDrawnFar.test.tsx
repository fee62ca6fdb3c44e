// Who draws the links: the far-out layer takes over at once far out (or when
// the canvas is about to open far out), and hands back to the canvas's own link
// views only once the view has stood still close enough in.
import { act, cleanup, render } from '@testing-library/react';
import { ReactFlowProvider, useStoreApi } from '@xyflow/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { GraphEdge, GraphNode } from '../base/graphTypes';
import { installFlowDomStubs } from './nodes/flowTestHarness';
import { NEAR_LINKS_SETTLE_MS } from './useLinksDrawnFar';
import { VirtualizedFlow } from './VirtualizedFlow';
import { useVirtualRenderStore } from './virtualRenderStore';

let flowStore: ReturnType<typeof useStoreApi> | null = null;
function StoreGrab() {
  flowStore = useStoreApi();
  return null;
}

const nodes: GraphNode[] = ['a', 'b'].map((id, index) => ({ id, type: 'plain', position: { x: index * 500, y: 0 }, data: {} }));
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
    ['a canvas opening close in: its own link views', undefined, false],
    ['a canvas about to open far out: the far layer, from the first draw', 0.1, true],
  ])('%s', (_, openingZoom, far) => {
    show(openingZoom);
    expect(farLayerShown()).toBe(far);
  });

  it('far out at once; back close in only once the view stands still there', () => {
    show();
    moveTo(0.2);
    expect(farLayerShown()).toBe(true);
    // Passing through close zooms, as a zoom or a fit does, hands nothing back.
    for (let step = 1; step <= 5; step += 1) {
      moveTo(0.5, step * 10);
      act(() => vi.advanceTimersByTime(NEAR_LINKS_SETTLE_MS / 2));
    }
    expect(farLayerShown()).toBe(true);
    act(() => vi.advanceTimersByTime(NEAR_LINKS_SETTLE_MS));
    expect(farLayerShown()).toBe(false);
  });
});
