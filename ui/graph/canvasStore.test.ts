import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { GraphEdge, GraphNode } from '../base/graphTypes';

const KEY = 'lumen-weave-canvas';

function node(id: string, x = 0, y = 0, data: Record<string, unknown> = { type: 'prompt' }): GraphNode {
  return { id, type: 'prompt', position: { x, y }, data };
}
function edge(id: string, source: string, target: string): GraphEdge {
  return { id, source, target, type: 'comfyui', animated: true };
}

async function freshStore() {
  vi.resetModules();
  return (await import('./canvasStore')).useCanvasStore;
}

beforeEach(() => {
  localStorage.clear();
});

describe('canvas store actions', () => {
  it('updateNodeData merges shallowly and ignores unknown ids', async () => {
    const store = await freshStore();
    store.getState().addNode(node('a', 0, 0, { type: 'prompt', prompt: 'p', isExpanded: true }));
    const before = store.getState().nodes;
    store.getState().updateNodeData('a', { isExpanded: false });
    expect(store.getState().nodes[0].data).toEqual({ type: 'prompt', prompt: 'p', isExpanded: false });
    const after = store.getState().nodes;
    store.getState().updateNodeData('missing', { x: 1 });
    expect(store.getState().nodes).toBe(after);
    expect(before[0].data.isExpanded).toBe(true);
  });

  it('deleteNode removes the node and its three links, nothing else', async () => {
    const store = await freshStore();
    const s = store.getState();
    ['a', 'b', 'c', 'd'].forEach((id) => s.addNode(node(id)));
    s.setEdges([edge('1', 'a', 'b'), edge('2', 'c', 'a'), edge('3', 'a', 'd'), edge('4', 'b', 'c')]);
    store.getState().deleteNode('a');
    expect(store.getState().nodes.map((n) => n.id)).toEqual(['b', 'c', 'd']);
    expect(store.getState().edges.map((e) => e.id)).toEqual(['4']);
  });

  it('selection actions', async () => {
    const store = await freshStore();
    const s = store.getState();
    s.selectAllNodes();
    expect(store.getState().selectedNodeId).toBeNull();
    s.addNode(node('a'));
    s.addNode(node('b'));
    store.getState().selectAllNodes();
    expect(store.getState().selectedNodeIds).toEqual(['a', 'b']);
    expect(store.getState().selectedNodeId).toBe('a');
    store.getState().clearSelection();
    expect(store.getState().selectedNodeIds).toEqual([]);
    expect(store.getState().selectedNodeId).toBeNull();
  });

  it('deleteSelectedNodes with an empty selection changes nothing', async () => {
    const store = await freshStore();
    store.getState().addNode(node('a'));
    store.getState().setEdges([edge('1', 'a', 'a')]);
    const { nodes, edges } = store.getState();
    store.getState().deleteSelectedNodes();
    expect(store.getState().nodes).toBe(nodes);
    expect(store.getState().edges).toBe(edges);
  });

  it('deleteSelectedNodes removes the selection and touching links', async () => {
    const store = await freshStore();
    ['a', 'b', 'c'].forEach((id) => store.getState().addNode(node(id)));
    store.getState().setEdges([edge('1', 'a', 'b'), edge('2', 'b', 'c')]);
    store.getState().setSelectedNodeIds(['a', 'gone']);
    store.getState().setSelectedNodeId('a');
    store.getState().deleteSelectedNodes();
    expect(store.getState().nodes.map((n) => n.id)).toEqual(['b', 'c']);
    expect(store.getState().edges.map((e) => e.id)).toEqual(['2']);
    expect(store.getState().selectedNodeIds).toEqual([]);
    expect(store.getState().selectedNodeId).toBeNull();
  });

  it('duplicateSelectedNodes copies unlinked, offset, with new ids, and selects the copies', async () => {
    const store = await freshStore();
    const shared = { prompt: 'x' };
    store.getState().addNode({ ...node('a', 10, 20, { type: 'prompt', params: shared }), width: 300 });
    store.getState().addNode(node('b', 100, 0));
    store.getState().setEdges([edge('1', 'a', 'b')]);
    store.getState().setSelectedNodeId('b');
    store.getState().setSelectedNodeIds(['b', 'a']);
    store.getState().duplicateSelectedNodes();
    const { nodes, edges, selectedNodeIds, selectedNodeId } = store.getState();
    expect(nodes).toHaveLength(4);
    const [copyA, copyB] = nodes.slice(2);
    expect(copyA.position).toEqual({ x: 60, y: 70 });
    expect(copyB.position).toEqual({ x: 150, y: 50 });
    expect(copyA.width).toBe(300);
    expect(copyA.id).not.toBe('a');
    expect(copyA.data).not.toBe(nodes[0].data);
    expect(copyA.data.params).toBe(shared);
    expect(selectedNodeIds).toEqual([copyA.id, copyB.id]);
    expect(selectedNodeId).toBe('b');
    expect(edges).toEqual([edge('1', 'a', 'b')]);
  });

  it('moveSelectedNodes moves only the selection', async () => {
    const store = await freshStore();
    store.getState().addNode(node('a', 1, 1));
    store.getState().addNode(node('b', 5, 5));
    store.getState().moveSelectedNodes(3, 4);
    expect(store.getState().nodes[0].position).toEqual({ x: 1, y: 1 });
    store.getState().setSelectedNodeIds(['b']);
    store.getState().moveSelectedNodes(3, -4);
    expect(store.getState().nodes.map((n) => n.position)).toEqual([{ x: 1, y: 1 }, { x: 8, y: 1 }]);
  });
});

describe('canvas history', () => {
  it('undo and redo a single recorded move; neither touches the selection', async () => {
    const store = await freshStore();
    store.getState().addNode(node('a', 0, 0));
    store.getState().setSelectedNodeIds(['a']);
    store.getState().saveToHistory();
    store.getState().setNodes([node('a', 40, 0)]);
    store.getState().undo();
    expect(store.getState().nodes[0].position.x).toBe(0);
    store.getState().redo();
    expect(store.getState().nodes[0].position.x).toBe(40);
    expect(store.getState().selectedNodeIds).toEqual(['a']);
  });

  it('keeps 20 snapshots: after 21 changes, 20 undos reach the state before the second change', async () => {
    const store = await freshStore();
    for (let step = 1; step <= 21; step += 1) {
      store.getState().saveToHistory();
      store.getState().setNodes([node('a', step)]);
    }
    expect(store.getState().history.past).toHaveLength(20);
    for (let i = 0; i < 20; i += 1) store.getState().undo();
    expect(store.getState().nodes[0].position.x).toBe(1);
    const settled = store.getState().nodes;
    store.getState().undo();
    expect(store.getState().nodes).toBe(settled);
    expect(store.getState().history.past.length + store.getState().history.future.length).toBe(20);
  });

  it('a recorded change after an undo empties redo', async () => {
    const store = await freshStore();
    store.getState().saveToHistory();
    store.getState().setNodes([node('a', 1)]);
    store.getState().undo();
    store.getState().saveToHistory();
    store.getState().setNodes([node('b', 2)]);
    store.getState().redo();
    expect(store.getState().nodes.map((n) => n.id)).toEqual(['b']);
    expect(store.getState().history.future).toEqual([]);
  });

  it('undo takes back a data edit made after the last recorded change', async () => {
    const store = await freshStore();
    store.getState().addNode(node('a', 0, 0, { type: 'prompt', prompt: 'old' }));
    store.getState().saveToHistory();
    store.getState().updateNodeData('a', { prompt: 'new' });
    store.getState().undo();
    expect(store.getState().nodes[0].data.prompt).toBe('old');
  });

  it('undo with nothing recorded does nothing', async () => {
    const store = await freshStore();
    store.getState().addNode(node('a'));
    const before = store.getState();
    store.getState().undo();
    store.getState().redo();
    expect(store.getState().nodes).toBe(before.nodes);
  });
});

describe('canvas persistence', () => {
  it('writes {state: {nodes, edges}, version: 1} after each change, without selection or history', async () => {
    const store = await freshStore();
    store.getState().addNode(node('a'));
    store.getState().setSelectedNodeIds(['a']);
    store.getState().saveToHistory();
    expect(JSON.parse(localStorage.getItem(KEY)!)).toEqual({ state: { nodes: [node('a')], edges: [] }, version: 1 });
  });

  it('restores version 1 with canvas runtime fields and an empty selection', async () => {
    const stored = { ...node('a', 5, 6), measured: { width: 200, height: 80 }, selected: true };
    localStorage.setItem(KEY, JSON.stringify({ state: { nodes: [stored], edges: [edge('1', 'a', 'a')] }, version: 1 }));
    const store = await freshStore();
    expect(store.getState().nodes).toEqual([stored]);
    expect(store.getState().edges).toHaveLength(1);
    expect(store.getState().selectedNodeIds).toEqual([]);
    expect(store.getState().history).toEqual({ past: [], future: [] });
  });

  it.each([
    ['version 2', JSON.stringify({ state: { nodes: [node('a')], edges: [] }, version: 2 })],
    ['no version', JSON.stringify({ state: { nodes: [node('a')], edges: [] } })],
    ['not JSON', '{nodes: ['],
    ['a JSON list', '[1,2]'],
    ['nodes not a list', JSON.stringify({ state: { nodes: {}, edges: [] }, version: 1 })],
    ['a node without a position', JSON.stringify({ state: { nodes: [{ id: 'a', type: 'prompt', data: {} }], edges: [] }, version: 1 })],
    ['an edge without a source', JSON.stringify({ state: { nodes: [], edges: [{ id: 'e', target: 'a' }] }, version: 1 })],
    ['no state', JSON.stringify({ version: 1 })],
  ])('a record with %s gives an empty store, one console error, and stays until the next change', async (_name, text) => {
    localStorage.setItem(KEY, text);
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const store = await freshStore();
    expect(store.getState().nodes).toEqual([]);
    expect(store.getState().edges).toEqual([]);
    expect(error).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem(KEY)).toBe(text);
    store.getState().addNode(node('b'));
    expect(JSON.parse(localStorage.getItem(KEY)!).state.nodes).toEqual([node('b')]);
  });

  it('a full storage keeps the state in memory, shows one notice and never throws', async () => {
    const store = await freshStore();
    const notices = await import('../base/storageNotice');
    const notice = vi.spyOn(notices, 'showStorageFullNotice').mockImplementation(() => undefined);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const quota = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(() => {
      store.getState().addNode(node('a'));
      store.getState().addNode(node('b'));
      store.getState().setSelectedNodeIds(['a']);
    }).not.toThrow();
    expect(store.getState().nodes.map((n) => n.id)).toEqual(['a', 'b']);
    expect(notice).toHaveBeenCalledTimes(1);
    quota.mockRestore();
    store.getState().addNode(node('c'));
    expect(JSON.parse(localStorage.getItem(KEY)!).state.nodes.map((n: GraphNode) => n.id)).toEqual(['a', 'b', 'c']);
  });
});
