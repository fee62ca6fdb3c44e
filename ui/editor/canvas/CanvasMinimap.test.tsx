// The minimap's nodes during a drag: painted at most every so often, and the
// last positions always painted in the end.
import { act, cleanup, render } from '@testing-library/react';
import { ReactFlowProvider } from '@xyflow/react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import type { GraphNode } from '../../base/graphTypes';
import { useCanvasStore } from '../../graph/canvasStore';
import { CanvasMinimap, MINIMAP_REPAINT_MS } from './CanvasMinimap';

// The rectangles each fill of the nodes layer painted.
let fills: number[][][] = [];
class RecordingPath {
  rects: number[][] = [];
  rect(...box: number[]) {
    this.rects.push(box);
  }
}

const node = (id: string, x: number): GraphNode => ({ id, type: 'prompt', position: { x, y: 0 }, measured: { width: 100, height: 50 }, data: {} });
const moveTo = (x: number) => act(() => useCanvasStore.setState({ nodes: [node('a', 0), node('b', 1000), node('moving', x)] }));

beforeEach(() => {
  vi.useFakeTimers();
  fills = [];
  vi.stubGlobal('Path2D', RecordingPath);
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(
    () => ({ setTransform() {}, clearRect() {}, beginPath() {}, rect() {}, strokeRect() {}, fill: (path?: unknown) => path instanceof RecordingPath && fills.push(path.rects) }) as never,
  );
  useCanvasStore.setState({ nodes: [node('a', 0), node('b', 1000), node('moving', 500)], edges: [] });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

it('a node dragged across the map is painted at most every so often, and where it ends up', () => {
  render(
    <ReactFlowProvider>
      <CanvasMinimap />
    </ReactFlowProvider>,
  );
  expect(fills).toHaveLength(1);
  // The graph's extent stays the same throughout the drag: nothing more is painted within the interval…
  for (let step = 1; step <= 5; step += 1) moveTo(500 + step * 10);
  expect(fills).toHaveLength(1);
  // …and then once, with the node where the drag left it: 55 % of the way from a to b.
  act(() => vi.advanceTimersByTime(MINIMAP_REPAINT_MS));
  expect(fills).toHaveLength(2);
  const [a, b, moving] = fills[1].map((box) => box[0]);
  expect((moving - a) / (b - a)).toBeCloseTo(0.55);
});
