import type { NodeChange } from '@xyflow/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { useCanvasStore } from '../../graph/canvasStore';
import { removeSelectedLinks } from '../actions';
import { applyCanvasEdgeChanges, applyCanvasNodeChanges, applyConnection, applyNodeClick } from './canvasSync';
import type { GraphNode } from '../../base/graphTypes';

const node = (id: string, x = 0): GraphNode => ({ id, type: 'prompt', position: { x, y: 0 }, data: { type: 'prompt' } });
const canvas = () => useCanvasStore.getState();
const step = (id: string, x: number, dragging: boolean): NodeChange<GraphNode> => ({ type: 'position', id, position: { x, y: 0 }, dragging });

beforeEach(() => {
  useCanvasStore.setState({
    nodes: [node('a'), node('b', 300), node('c', 600)],
    edges: [],
    selectedNodeIds: [],
    selectedNodeId: null,
    history: { past: [], future: [] },
  });
});

describe('writing canvas changes into the store', () => {
  it('records a whole drag once; one undo puts the node back, redo moves it again', () => {
    for (const x of [15, 30, 45]) applyCanvasNodeChanges([step('a', x, true)], false);
    applyCanvasNodeChanges([step('a', 45, false)], false);
    expect(canvas().nodes[0].position.x).toBe(45);
    expect(canvas().history.past).toHaveLength(1);
    canvas().undo();
    expect(canvas().nodes[0].position.x).toBe(0);
    canvas().redo();
    expect(canvas().nodes[0].position.x).toBe(45);
  });

  it('stores measured sizes without recording them', () => {
    applyCanvasNodeChanges([{ type: 'dimensions', id: 'b', dimensions: { width: 220, height: 80 } }], false);
    expect(canvas().nodes[1].measured).toEqual({ width: 220, height: 80 });
    expect(canvas().history.past).toHaveLength(0);
  });

  it('turns a reported selection into the store selection, unless a node click owns it', () => {
    const marks: NodeChange<GraphNode>[] = [
      { type: 'select', id: 'a', selected: true },
      { type: 'select', id: 'c', selected: true },
    ];
    applyCanvasNodeChanges(marks, true);
    expect(canvas().selectedNodeIds).toEqual([]);
    applyCanvasNodeChanges(marks, false);
    expect(canvas().selectedNodeIds).toEqual(['a', 'c']);
    applyCanvasNodeChanges([{ type: 'select', id: 'a', selected: false }], false);
    expect(canvas()).toMatchObject({ selectedNodeIds: ['c'], selectedNodeId: 'c' });
    // Selection is not part of a snapshot, so it records nothing.
    expect(canvas().history.past).toHaveLength(0);
  });

  it('applies node clicks', () => {
    applyNodeClick('a', false);
    applyNodeClick('b', true);
    expect(canvas()).toMatchObject({ selectedNodeIds: ['a', 'b'], selectedNodeId: 'a' });
    applyNodeClick('a', true);
    expect(canvas().selectedNodeIds).toEqual(['b']);
  });

  it('links two nodes once, refuses a self-link with the warning, and records nothing', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    applyConnection({ source: 'a', target: 'b', sourceHandle: 'prompt', targetHandle: 'prompt' });
    applyConnection({ source: 'a', target: 'b', sourceHandle: 'prompt', targetHandle: 'prompt' });
    applyConnection({ source: 'a', target: 'a', sourceHandle: 'prompt', targetHandle: 'prompt' });
    expect(canvas().edges).toHaveLength(1);
    expect(warn).toHaveBeenCalledWith('无效的连接:', expect.objectContaining({ source: 'a', target: 'a' }));
    expect(canvas().history.past).toHaveLength(0);
  });

  it('stores link selection marks and removes the selected links as one recorded step', () => {
    applyConnection({ source: 'a', target: 'b' });
    applyConnection({ source: 'b', target: 'c' });
    const [first] = canvas().edges;
    applyCanvasEdgeChanges([{ type: 'select', id: first.id, selected: true }]);
    expect(canvas().edges[0].selected).toBe(true);
    expect(removeSelectedLinks()).toBe(true);
    expect(canvas().edges.map((edge) => edge.source)).toEqual(['b']);
    canvas().undo();
    expect(canvas().edges).toHaveLength(2);
  });
});
