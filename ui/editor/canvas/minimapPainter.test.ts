// While nodes are dragged the minimap paints the still ones once, onto a layer
// it copies on each repaint, and paints only the moving ones again.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { GraphNode } from '../../base/graphTypes';
import { createMinimapPainter, type MinimapMapping, type MinimapSurface } from './minimapPainter';

class RecordingPath {
  rects: number[][] = [];
  rect(...box: number[]) {
    this.rects.push(box);
  }
}

/** A 2D context that notes how many node rectangles each paint filled and which layers it copied. */
function recordingContext() {
  const painted = { rects: 0, copies: [] as unknown[] };
  const context = {
    fillStyle: '',
    setTransform() {},
    fill: (path: RecordingPath) => (painted.rects += path.rects.length),
    drawImage: (image: unknown) => painted.copies.push(image),
  };
  return { context: context as unknown as CanvasRenderingContext2D, painted };
}

const layerContexts: ReturnType<typeof recordingContext>[] = [];
const makeCanvas = () => {
  const recording = recordingContext();
  layerContexts.push(recording);
  return { width: 0, height: 0, getContext: () => recording.context } as unknown as HTMLCanvasElement;
};

const node = (id: string, x: number, dragging?: boolean): GraphNode => ({ id, type: 'prompt', position: { x, y: 0 }, measured: { width: 10, height: 10 }, data: {}, dragging });
const mapping: MinimapMapping = { scale: 10, offsetX: 0, offsetY: 0 };
const surface: MinimapSurface = { width: 300, height: 200, ratio: 1 };
const graph = Array.from({ length: 100 }, (_, index) => node(`n${index}`, index * 20));
const withNode = (list: GraphNode[], replacement: GraphNode) => list.map((candidate) => (candidate.id === replacement.id ? replacement : candidate));

beforeEach(() => {
  vi.stubGlobal('Path2D', RecordingPath);
  layerContexts.length = 0;
});
afterEach(() => vi.unstubAllGlobals());

describe('the minimap while nodes are dragged', () => {
  it('paints the still nodes once and, on each repaint, only the moving one over them', () => {
    const paint = createMinimapPainter(makeCanvas);
    let nodes = withNode(graph, node('n5', 101, true));
    const steps = [nodes];
    for (let step = 2; step <= 4; step += 1) steps.push((nodes = withNode(nodes, node('n5', 100 + step, true))));
    const frames = steps.map((list) => {
      const { context, painted } = recordingContext();
      paint(context, list, mapping, surface);
      return painted;
    });
    expect(layerContexts).toHaveLength(1);
    expect(layerContexts[0].painted.rects).toBe(99);
    for (const frame of frames) expect(frame).toEqual({ rects: 1, copies: [expect.anything()] });
  });

  it.each([
    ['a still node changes (a run finished, a node added)', (list: GraphNode[]) => withNode(list, { ...list[7] })],
    ['another node starts moving', (list: GraphNode[]) => withNode(list, node('n9', 180, true))],
    ['the map changes', (list: GraphNode[]) => list, { scale: 20, offsetX: 0, offsetY: 0 }],
  ])('paints the still nodes again when %s', (_, change, nextMapping = mapping) => {
    const paint = createMinimapPainter(makeCanvas);
    const dragging = withNode(graph, node('n5', 101, true));
    paint(recordingContext().context, dragging, mapping, surface);
    paint(recordingContext().context, change(dragging), nextMapping, surface);
    expect(layerContexts[0].painted.rects).toBeGreaterThan(99);
  });

  it('with nothing dragged, paints every node and keeps no layer', () => {
    const paint = createMinimapPainter(makeCanvas);
    const { context, painted } = recordingContext();
    paint(context, graph, mapping, surface);
    expect(painted).toEqual({ rects: 100, copies: [] });
    expect(layerContexts).toHaveLength(0);
  });
});
