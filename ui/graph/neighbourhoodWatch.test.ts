import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { GraphEdge, GraphNode } from '../base/graphTypes';
import { useCanvasStore } from './canvasStore';
import { affectedNodeIds, changedNodeIds, watchNeighbourhood } from './neighbourhoodWatch';

const node = (id: string, x = 0, data: Record<string, unknown> = {}): GraphNode => ({ id, type: 'prompt', position: { x, y: 0 }, data: { type: 'prompt', ...data } });
const link = (source: string, target: string): GraphEdge => ({ id: `${source}-${target}`, source, target, type: 'comfyui' });

describe('changedNodeIds', () => {
  const [a, b, c] = [node('a'), node('b'), node('c')];
  const movedB = { ...b, position: { x: 5, y: 5 } };
  it.each([
    ['the same list', [a, b, c], [a, b, c], []],
    ['one node replaced in place', [a, b, c], [a, movedB, c], ['b']],
    ['the same nodes in another order', [a, b, c], [c, a, b], []],
    ['reordered with one replaced', [a, b, c], [movedB, a, c], ['b']],
    ['a node added', [a, b], [a, b, c], ['c']],
    ['a node removed', [a, b, c], [a, c], ['b']],
    ['one swapped for another at the same length', [a, b], [a, c], ['b', 'c']],
  ])('%s', (_label, previous, next, expected) => {
    expect([...changedNodeIds(previous, next)].sort()).toEqual(expected);
  });
});

describe('affectedNodeIds', () => {
  it('adds the nodes linked to a changed one, either way, and no others', () => {
    const edges = [link('p', 'g'), link('i', 'g'), link('g', 'v'), link('x', 'y')];
    expect([...affectedNodeIds(new Set(['g']), edges)].sort()).toEqual(['g', 'i', 'p', 'v']);
    expect([...affectedNodeIds(new Set(['lonely']), edges)]).toEqual(['lonely']);
  });
});

describe('watchNeighbourhood', () => {
  let told: string[];
  let stops: (() => void)[];
  const ids = ['p', 'g', 'v', 't'];

  beforeEach(() => {
    told = [];
    useCanvasStore.setState({ nodes: ids.map((id, index) => node(id, index * 100)), edges: [link('p', 'g'), link('g', 'v')], selectedNodeIds: [] });
    stops = ids.map((id) => watchNeighbourhood(id, () => told.push(id)));
  });
  afterEach(() => {
    for (const stop of stops) stop();
    localStorage.clear();
  });

  const replaceNode = (id: string, change: (shown: GraphNode) => GraphNode) =>
    useCanvasStore.getState().setNodes(useCanvasStore.getState().nodes.map((shown) => (shown.id === id ? change(shown) : shown)));

  it('a moved node tells itself and its linked nodes only', () => {
    replaceNode('v', (shown) => ({ ...shown, position: { x: 1, y: 1 }, dragging: true }));
    expect(told.sort()).toEqual(['g', 'v']);
    told = [];
    replaceNode('t', (shown) => ({ ...shown, position: { x: 2, y: 2 } }));
    expect(told).toEqual(['t']);
  });

  it('a data change of a source tells the nodes it feeds', () => {
    useCanvasStore.getState().updateNodeData('p', { prompt: 'new' });
    expect(told.sort()).toEqual(['g', 'p']);
  });

  it('a removed node tells the nodes still linked to it', () => {
    useCanvasStore.getState().setNodes(useCanvasStore.getState().nodes.filter((shown) => shown.id !== 'v'));
    expect(told.sort()).toEqual(['g', 'v']);
  });

  it('a change of the link list tells every node; a selection or history change tells none', () => {
    useCanvasStore.getState().setSelectedNodeIds(['p', 't']);
    useCanvasStore.getState().saveToHistory();
    expect(told).toEqual([]);
    useCanvasStore.getState().setEdges([link('p', 'g')]);
    expect(told.sort()).toEqual(['g', 'p', 't', 'v']);
  });

  it('a stopped watch is told nothing more', () => {
    stops[1]();
    useCanvasStore.getState().updateNodeData('p', { prompt: 'new' });
    expect(told).toEqual(['p']);
  });
});
