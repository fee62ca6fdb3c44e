import { describe, expect, it } from 'vitest';
import { createHighlighter, withAnnouncedNode, withoutNode } from './displayedGraph';
import type { GraphNode } from '../../base/graphTypes';
import { searchNodes, searchRow } from './nodeSearch';
import { reportedSelection, selectionAfterClick, selectionAfterReport } from './selectionRules';

const node = (id: string, data: Record<string, unknown> = {}, extra: Partial<GraphNode> = {}): GraphNode => ({
  id,
  type: String(data.type ?? 'prompt'),
  position: { x: 10.4, y: -3.6 },
  data,
  ...extra,
});

describe('selection', () => {
  const state = { selectedNodeIds: ['a', 'b'], selectedNodeId: 'a' };

  it.each([
    ['a plain click', 'c', false, { selectedNodeIds: ['c'], selectedNodeId: 'c' }],
    ['a plain click on a selected node', 'b', false, { selectedNodeIds: ['b'], selectedNodeId: 'b' }],
    ['Ctrl+click on a new node', 'c', true, { selectedNodeIds: ['a', 'b', 'c'], selectedNodeId: 'a' }],
    ['Ctrl+click on a selected node', 'b', true, { selectedNodeIds: ['a'], selectedNodeId: 'a' }],
  ])('%s', (_name, id, toggle, expected) => {
    expect(selectionAfterClick(state, id, toggle)).toEqual(expected);
  });

  it('applies reported select marks to the current selection', () => {
    expect(reportedSelection(['a', 'b'], [{ type: 'select', id: 'b', selected: false }, { type: 'select', id: 'c', selected: true }])).toEqual(['a', 'c']);
  });

  it.each([
    ['two or more', ['c', 'd'], { selectedNodeIds: ['c', 'd'], selectedNodeId: 'a' }],
    ['exactly one', ['c'], { selectedNodeIds: ['c'], selectedNodeId: 'c' }],
    ['none', [], null],
  ])('a report of %s', (_name, reported, expected) => {
    expect(selectionAfterReport(state, reported)).toEqual(expected);
  });
});

describe('the displayed graph', () => {
  it('does not add an announced node the graph already shows', () => {
    const graph = { nodes: [node('a')], edges: [] };
    expect(withAnnouncedNode(graph, node('a'))).toBe(graph);
    expect(withAnnouncedNode(graph, node('b')).nodes.map((shown) => shown.id)).toEqual(['a', 'b']);
  });

  it('drops a deleted node and its links', () => {
    const graph = { nodes: [node('a'), node('b')], edges: [{ id: 'e', source: 'a', target: 'b' }, { id: 'f', source: 'b', target: 'b2' }] };
    expect(withoutNode(graph, 'a')).toEqual({ nodes: [graph.nodes[1]], edges: [graph.edges[1]] });
  });

  it('highlights exactly the selected nodes and keeps unchanged objects', () => {
    const highlight = createHighlighter();
    const stale = node('a', {}, { selected: true });
    const plain = node('b');
    const first = highlight([stale, plain], ['b']);
    expect(first.map((shown) => shown.selected)).toEqual([false, true]);
    const second = highlight([stale, plain], ['b']);
    expect(second[0]).toBe(first[0]);
    expect(second[1]).toBe(first[1]);
    expect(highlight([stale, plain], ['a'])[0]).toBe(stale);
  });

  it('after a drag step with the same selection, marks the moved node as the whole list would', () => {
    const highlight = createHighlighter();
    const selection = ['b'];
    const nodes = [node('a'), node('b'), node('c')];
    const first = highlight(nodes, selection);
    const stepped = [nodes[0], { ...nodes[1], position: { x: 99, y: 0 }, selected: false }, nodes[2]];
    const second = highlight(stepped, selection);
    expect(second).toEqual(createHighlighter()(stepped, selection));
    expect(second[1].selected).toBe(true);
    expect(second[0]).toBe(first[0]);
    // The same list again: the same drawing.
    expect(highlight([...stepped], selection)).toBe(second);
    // Reordered: looked at afresh.
    expect(highlight([stepped[2], stepped[0], stepped[1]], selection).map((shown) => Boolean(shown.selected))).toEqual([false, false, true]);
  });
});

describe('node search', () => {
  const nodes = [node('1', { type: 'prompt' }), node('2', { type: 'imageGen', label: 'My PROMPT image' }), node('3', { type: 'output', label: '输出' })];

  it.each([
    ['', ['1', '2', '3']],
    ['   ', ['1', '2', '3']],
    ['prompt', ['1', '2']],
    ['PROMPT', ['1', '2']],
    ['输出', ['3']],
    [' imageGen', []],
    ['nothing', []],
  ])('"%s" lists %o', (text, ids) => {
    expect(searchNodes(nodes, text).map((found) => found.id)).toEqual(ids);
  });

  it('shows type, short id and rounded position', () => {
    expect(searchRow(node('0123456789abcdef', { type: 'prompt' }))).toEqual({ type: 'prompt', id: 'ID: 01234567...', position: '10, -4' });
  });
});
