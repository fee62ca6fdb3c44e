import { beforeEach, describe, expect, it, vi } from 'vitest';
import { busTopics, eventBus } from '../../base/eventBus';
import type { GraphEdge, GraphNode } from '../../base/graphTypes';
import { useCanvasStore } from '../../graph/canvasStore';
import { useVirtualRenderStore } from '../viewport/virtualRenderStore';
import {
  addNode,
  alignSelection,
  deleteNode,
  deleteOnly,
  deleteSelection,
  duplicateSelection,
  moveSelection,
  pasteNodes,
  removeSelectedLinks,
} from '.';

const at = (id: string, x: number, y: number): GraphNode => ({ id, type: 'prompt', position: { x, y }, data: { type: 'prompt' } });
const link = (id: string, source: string, target: string, selected = false): GraphEdge => ({ id, source, target, selected });
const canvas = () => useCanvasStore.getState();

beforeEach(() => {
  useCanvasStore.setState({
    nodes: [at('a', 0, 0), at('b', 100, 40), at('c', 300, 90)],
    edges: [link('ab', 'a', 'b'), link('bc', 'b', 'c', true)],
    selectedNodeIds: ['a', 'b'],
    selectedNodeId: 'a',
    history: { past: [], future: [] },
  });
});

describe('each editing gesture is one undo step', () => {
  it.each([
    ['add', () => addNode(at('n', 5, 5))],
    ['paste', () => pasteNodes([at('a', 0, 0), at('b', 100, 40)])],
    ['duplicate', () => duplicateSelection()],
    ['delete a node', () => deleteNode('b')],
    ['menu delete', () => deleteOnly('c')],
    ['delete the selection with its selected links', () => deleteSelection({ withSelectedLinks: true })],
    ['remove selected links', () => removeSelectedLinks()],
    ['align', () => alignSelection('top')],
    ['move', () => moveSelection(10, 0)],
  ])('%s', (_name, gesture) => {
    const before = { nodes: canvas().nodes, edges: canvas().edges };
    gesture();
    expect(canvas().history.past).toHaveLength(1);
    expect({ nodes: canvas().nodes, edges: canvas().edges }).not.toEqual(before);
    canvas().undo();
    expect({ nodes: canvas().nodes, edges: canvas().edges }).toEqual(before);
  });

  it.each([
    ['paste with nothing copied', () => pasteNodes([])],
    ['duplicate with only stale ids selected', () => (canvas().setSelectedNodeIds(['gone']), duplicateSelection())],
    ['delete of a node that is not there', () => deleteNode('gone')],
    ['align with one node selected', () => (canvas().setSelectedNodeIds(['a']), alignSelection('left'))],
    ['remove links with none selected', () => (canvas().setEdges([link('ab', 'a', 'b')]), removeSelectedLinks())],
  ])('%s records and changes nothing', (_name, gesture) => {
    const nodes = canvas().nodes;
    gesture();
    expect(canvas().history.past).toHaveLength(0);
    expect(canvas().nodes).toBe(nodes);
  });
});

describe('what the gestures leave behind', () => {
  it('a held arrow key is one step however many repeats follow', () => {
    moveSelection(1, 0);
    moveSelection(1, 0, { continuing: true });
    moveSelection(1, 0, { continuing: true });
    expect(canvas().history.past).toHaveLength(1);
    expect(canvas().nodes.map((node) => node.position.x)).toEqual([3, 103, 300]);
  });

  it('an added node is announced and kept drawn', () => {
    const announced = vi.fn();
    const off = eventBus.subscribe(busTopics.nodeAdded, announced);
    addNode(at('n', 5, 5));
    off();
    expect(announced).toHaveBeenCalledWith({ node: at('n', 5, 5) });
    expect(useVirtualRenderStore.getState().recentlyAddedNodes.has('n')).toBe(true);
  });

  it('a node view delete takes the links and tells the page; the menu delete takes only that node', () => {
    const told = vi.fn();
    const off = eventBus.subscribe(busTopics.nodeDeleted, told);
    deleteNode('b');
    off();
    expect(told).toHaveBeenCalledWith({ nodeId: 'b' });
    expect(canvas().edges).toEqual([]);
    canvas().undo();
    deleteOnly('c');
    expect(canvas().nodes.map((node) => node.id)).toEqual(['a', 'b']);
    expect(canvas().selectedNodeIds).toEqual([]);
  });

  it('Backspace takes the selected links with the nodes in the same step', () => {
    canvas().setSelectedNodeIds(['a']);
    deleteSelection({ withSelectedLinks: true });
    expect(canvas().nodes.map((node) => node.id)).toEqual(['b', 'c']);
    expect(canvas().edges).toEqual([]);
    expect(canvas().history.past).toHaveLength(1);
  });

  it('paste adds copies +50/+50 with new ids, and no links', () => {
    pasteNodes([at('a', 0, 0)]);
    const copy = canvas().nodes[3];
    expect(copy.position).toEqual({ x: 50, y: 50 });
    expect(copy.id).not.toBe('a');
    expect(canvas().edges).toHaveLength(2);
  });
});
