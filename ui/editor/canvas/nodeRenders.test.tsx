// A node view draws again only when its own data, selection or links change:
// dragging one node must not re-render the others.
import { act, cleanup } from '@testing-library/react';
import type { NodeChange, NodeProps, NodeTypes } from '@xyflow/react';
import { Profiler, memo } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { GraphEdge, GraphNode } from '../../base/graphTypes';
import { useCanvasStore } from '../../graph/canvasStore';
import { applyCanvasNodeChanges } from './canvasSync';
import { nodeTypeRegistry, nodeViews, placementBlindViews, sameViewProps } from './nodeTypeRegistry';
import { renderFlow } from '../../test/flowTestHarness';

let renders: Map<string, number>;

// The node ids the views' graph reads ask about: a view's read of its links goes through these lookups.
const indexReads = vi.hoisted(() => ({ ids: new Set<string>() }));
vi.mock('../../graph/graphIndex', async (importOriginal) => {
  const original = await importOriginal<typeof import('../../graph/graphIndex')>();
  return {
    ...original,
    incomingEdges: (edges: GraphEdge[], nodeId: string) => {
      indexReads.ids.add(nodeId);
      return original.incomingEdges(edges, nodeId);
    },
    outgoingEdges: (edges: GraphEdge[], nodeId: string) => {
      indexReads.ids.add(nodeId);
      return original.outgoingEdges(edges, nodeId);
    },
  };
});

// Every view of the registry, counting each commit of its subtree (its own store reads included).
const countingTypes: NodeTypes = Object.fromEntries(
  Object.entries(nodeTypeRegistry).map(([type, View]) => {
    const Counting = (props: NodeProps<GraphNode>) => (
      <Profiler id={props.id} onRender={() => renders.set(props.id, (renders.get(props.id) ?? 0) + 1)}>
        <View {...props} />
      </Profiler>
    );
    return [type, Counting];
  }),
);

const node = (id: string, type: string, x: number, data: Record<string, unknown> = {}): GraphNode => ({
  id,
  type,
  position: { x, y: 0 },
  data: { type, ...data },
});
const link = (source: string, target: string, targetHandle: string, sourceHandle?: string): GraphEdge => ({
  id: `${source}-${target}-${targetHandle}`,
  source,
  target,
  targetHandle,
  sourceHandle,
  type: 'comfyui',
});

const graph = (): { nodes: GraphNode[]; edges: GraphEdge[] } => ({
  nodes: [
    node('p', 'prompt', 0, { prompt: 'a lighthouse at dusk' }),
    node('i', 'imageInput', 0),
    node('g', 'imageGen', 400),
    node('v', 'videoGen', 800),
    node('t', 'textInput', 1200),
    node('o', 'output', 1600),
    node('s', 'seedream', 2000),
    node('a', 'audioGen', 2400),
  ],
  edges: [
    link('p', 'g', 'prompt', 'prompt'),
    link('i', 'g', 'image', 'image'),
    link('g', 'v', 'image', 'image'),
    link('v', 'o', 'video', 'video'),
    link('p', 's', 'prompt', 'prompt'),
    link('p', 'a', 'text', 'prompt'),
  ],
});

function dragSteps(id: string, steps: number) {
  for (let step = 1; step <= steps; step += 1) {
    const change: NodeChange<GraphNode> = { id, type: 'position', position: { x: 15 * step, y: 15 * step }, dragging: step < steps };
    act(() => applyCanvasNodeChanges([change], false));
  }
}

const othersThan = (id: string) => new Map([...renders].filter(([other]) => other !== id));

beforeEach(() => {
  renders = new Map();
  for (const level of ['info', 'warn', 'debug', 'log'] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  localStorage.clear();
});

describe('node views during a drag', () => {
  it.each(['p', 'g', 'i', 't', 's', 'a'])('dragging %s re-renders no other node view, linked ones included', (dragged) => {
    const { nodes, edges } = graph();
    renderFlow(countingTypes, nodes, edges);
    const before = othersThan(dragged);
    expect(before.size).toBe(nodes.length - 1);
    dragSteps(dragged, 10);
    expect(useCanvasStore.getState().nodes.find((shown) => shown.id === dragged)?.position).toEqual({ x: 150, y: 150 });
    expect(othersThan(dragged)).toEqual(before);
  });

  // Linked: p feeds g, s and a; g feeds v; i feeds g; t is linked to nothing.
  it.each([
    ['t', ['t']],
    ['p', ['a', 'g', 'p', 's']],
    ['v', ['g', 'o', 'v']],
  ])('dragging %s re-reads the graph only around it (%j), not in every view', (dragged, around) => {
    const { nodes, edges } = graph();
    renderFlow(countingTypes, nodes, edges);
    indexReads.ids.clear();
    dragSteps(dragged, 10);
    expect([...indexReads.ids].sort()).toEqual(expect.arrayContaining([dragged]));
    expect([...indexReads.ids].filter((id) => !around.includes(id))).toEqual([]);
  });

  it('a view does draw again when its links or a linked node’s data change, and only that view', () => {
    const { nodes, edges } = graph();
    renderFlow(countingTypes, nodes, edges);
    let before = new Map(renders);
    act(() => useCanvasStore.getState().updateNodeData('p', { prompt: 'a lighthouse at dawn' }));
    const changed = (since: Map<string, number>) => [...renders].filter(([id, count]) => count !== since.get(id)).map(([id]) => id).sort();
    expect(changed(before)).toEqual(['a', 'g', 'p', 's']);

    before = new Map(renders);
    act(() => useCanvasStore.setState({ edges: useCanvasStore.getState().edges.filter((edge) => edge.source !== 'i') }));
    // The image node's mode follows its links and the video node shows the image node's data; the rest stay.
    expect(changed(before)).toContain('g');
    expect(changed(before)).not.toContain('t');
    expect(changed(before)).not.toContain('o');
    expect(changed(before)).not.toContain('p');
  });
});

describe('node views when the canvas measures them', () => {
  // Counting inside the registry's wrapper: a count means the view itself drew again.
  const countingInside = placementBlindViews(
    Object.fromEntries(
      Object.entries(nodeViews).map(([type, View]) => [
        type,
        (props: NodeProps<GraphNode>) => (
          <Profiler id={props.id} onRender={() => renders.set(props.id, (renders.get(props.id) ?? 0) + 1)}>
            <View {...props} />
          </Profiler>
        ),
      ]),
    ),
  );

  it('every registered view goes through that wrapper', () => {
    const memoType = (memo(() => null) as unknown as { $$typeof: symbol }).$$typeof;
    for (const View of Object.values(nodeTypeRegistry)) {
      expect((View as unknown as { $$typeof: symbol }).$$typeof).toBe(memoType);
      expect((View as unknown as { compare: unknown }).compare).toBe(sameViewProps);
    }
  });

  it('a size report for every node draws no view again', () => {
    const { nodes, edges } = graph();
    renderFlow(countingInside, nodes, edges);
    const before = new Map(renders);
    expect(before.size).toBe(nodes.length);
    const sizes: NodeChange<GraphNode>[] = nodes.map((shown) => ({ id: shown.id, type: 'dimensions', dimensions: { width: 340, height: 420 }, setAttributes: true }));
    act(() => applyCanvasNodeChanges(sizes, false));
    expect(useCanvasStore.getState().nodes.every((shown) => shown.measured?.width === 340)).toBe(true);
    expect(renders).toEqual(before);
  });

  it('a change of what a view shows still draws it again', () => {
    const { nodes, edges } = graph();
    renderFlow(countingInside, nodes, edges);
    const before = new Map(renders);
    act(() => useCanvasStore.getState().updateNodeData('t', { text: 'another text' }));
    act(() => useCanvasStore.setState({ nodes: useCanvasStore.getState().nodes.map((shown) => (shown.id === 'o' ? { ...shown, selected: true } : shown)) }));
    expect(renders.get('t')).toBeGreaterThan(before.get('t')!);
    expect(renders.get('o')).toBeGreaterThan(before.get('o')!);
  });
});
