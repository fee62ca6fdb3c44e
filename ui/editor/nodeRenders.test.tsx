// A node view draws again only when its own data, selection or links change:
// dragging one node must not re-render the others.
import { act, cleanup } from '@testing-library/react';
import type { NodeChange, NodeProps, NodeTypes } from '@xyflow/react';
import { Profiler } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { GraphEdge, GraphNode } from '../base/graphTypes';
import { useCanvasStore } from '../graph/canvasStore';
import { applyCanvasNodeChanges } from './canvasSync';
import { nodeTypeRegistry } from './nodeTypeRegistry';
import { renderFlow } from './nodes/flowTestHarness';

let renders: Map<string, number>;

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
