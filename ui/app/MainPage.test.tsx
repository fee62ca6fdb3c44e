import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { GraphNode } from '../base/graphTypes';

vi.mock('./pageConnections', () => ({
  openPanel: vi.fn(),
  togglePanel: vi.fn(),
  clearAllCaches: vi.fn(),
}));
vi.mock('./nativeFileDrop', () => ({ initNativeFileDrop: vi.fn(async () => () => undefined) }));

import { useCanvasStore } from '../graph/canvasStore';
import { LayoutManager } from '../editor/layout/layoutManager';
import * as connections from './pageConnections';
import * as drops from './nativeFileDrop';
import { MainPage } from './MainPage';
import { eventBus } from '../base/eventBus';

const at = (id: string, x: number, y: number): GraphNode => ({ id, type: 'prompt', position: { x, y }, data: { type: 'prompt', prompt: id } });

function key(combo: string, target: Window | Element = window) {
  const parts = combo.split('+');
  const k = parts.pop()!;
  fireEvent.keyDown(target, {
    key: k,
    ctrlKey: parts.includes('Ctrl'),
    shiftKey: parts.includes('Shift'),
    altKey: parts.includes('Alt'),
    metaKey: parts.includes('Meta'),
  });
}

beforeEach(() => {
  localStorage.clear();
  useCanvasStore.setState({ nodes: [], edges: [], selectedNodeIds: [], selectedNodeId: null, history: { past: [], future: [] } });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('MainPage shortcuts', () => {
  it('undo and redo through the canvas store; undo with nothing recorded does nothing', () => {
    render(<MainPage />);
    key('Ctrl+z');
    expect(useCanvasStore.getState().nodes).toEqual([]);
    useCanvasStore.getState().saveToHistory();
    useCanvasStore.getState().addNode(at('a', 0, 0));
    key('Ctrl+z');
    expect(useCanvasStore.getState().nodes).toEqual([]);
    key('Ctrl+y');
    expect(useCanvasStore.getState().nodes).toHaveLength(1);
    key('Ctrl+z');
    key('Ctrl+Shift+Z');
    expect(useCanvasStore.getState().nodes).toHaveLength(1);
  });

  it('copy and paste: +50/+50, new ids, no links, twice at the same place, empty copy keeps the earlier nodes', () => {
    render(<MainPage />);
    key('Ctrl+v');
    expect(useCanvasStore.getState().nodes).toEqual([]);
    const store = useCanvasStore.getState();
    store.setNodes([at('a', 0, 0), at('b', 100, 10)]);
    store.setEdges([{ id: 'e', source: 'a', target: 'b' }]);
    store.setSelectedNodeIds(['b', 'a']);
    key('Ctrl+c');
    useCanvasStore.getState().clearSelection();
    key('Ctrl+c');
    key('Ctrl+v');
    key('Ctrl+V'); // Caps Lock on
    const { nodes, edges } = useCanvasStore.getState();
    expect(nodes.map((n) => [n.position.x, n.position.y])).toEqual([[0, 0], [100, 10], [50, 50], [150, 60], [50, 50], [150, 60]]);
    expect(new Set(nodes.map((n) => n.id)).size).toBe(6);
    expect(nodes[2].data).toEqual(nodes[0].data);
    expect(nodes[2].data).not.toBe(nodes[0].data);
    expect(edges).toHaveLength(1);
    key('Ctrl+z');
    expect(useCanvasStore.getState().nodes).toHaveLength(4);
  });

  it('alignment writes one setNodes and one undo step; Ctrl+Alt+V centres and does not paste', () => {
    render(<MainPage />);
    const store = useCanvasStore.getState();
    store.setNodes([at('a', 10, 5), at('b', 30, 25), at('c', 500, 500)]);
    store.setSelectedNodeIds(['a']);
    key('Ctrl+c');
    key('Alt+ArrowLeft');
    expect(useCanvasStore.getState().nodes[0].position).toEqual({ x: 10, y: 5 });
    useCanvasStore.getState().setSelectedNodeIds(['a', 'b']);
    const setNodes = vi.spyOn(useCanvasStore.getState(), 'setNodes');
    key('Alt+ArrowLeft');
    expect(useCanvasStore.getState().nodes.map((n) => n.position)).toEqual([{ x: 10, y: 5 }, { x: 10, y: 25 }, { x: 500, y: 500 }]);
    key('Ctrl+Alt+v');
    expect(useCanvasStore.getState().nodes.map((n) => n.position)).toEqual([{ x: 10, y: 15 }, { x: 10, y: 15 }, { x: 500, y: 500 }]);
    expect(useCanvasStore.getState().nodes).toHaveLength(3);
    expect(setNodes).toHaveBeenCalledTimes(2);
    expect(useCanvasStore.getState().history.past).toHaveLength(2);
    key('Ctrl+z');
    expect(useCanvasStore.getState().nodes.map((n) => n.position)).toEqual([{ x: 10, y: 5 }, { x: 10, y: 25 }, { x: 500, y: 500 }]);
  });

  it('keys typed into a text field or text area are left alone', () => {
    render(
      <>
        <MainPage />
        <input data-testid="field" />
        <textarea data-testid="area" />
      </>,
    );
    useCanvasStore.getState().saveToHistory();
    useCanvasStore.getState().addNode(at('a', 0, 0));
    for (const target of [screen.getByTestId('field'), screen.getByTestId('area')]) {
      key('Ctrl+z', target);
      key('Ctrl+s', target);
      key('Ctrl+Shift+A', target);
    }
    expect(useCanvasStore.getState().nodes).toHaveLength(1);
    expect(connections.openPanel).not.toHaveBeenCalled();
    expect(screen.queryByRole('dialog', { name: '系统设置' })).toBeNull();
  });

  it('panel keys reach the layout manager; Ctrl+S opens the workflow manager', () => {
    render(<MainPage />);
    key('Ctrl+s');
    key('Ctrl+Shift+S');
    key('Ctrl+Shift+M');
    expect(connections.openPanel).toHaveBeenCalledWith('workflowManager');
    expect(vi.mocked(connections.togglePanel).mock.calls).toEqual([['presetPanel'], ['workflowMarketplace']]);
  });

  it('shows the workflow manager while its panel is open; closing it closes the panel', () => {
    const layout = LayoutManager.getInstance();
    render(<MainPage />);
    expect(screen.queryByRole('dialog', { name: '工作流管理' })).toBeNull();
    act(() => layout.openPanel('workflowManager'));
    expect(screen.getByRole('dialog', { name: '工作流管理' })).toBeTruthy();
    fireEvent.click(screen.getByLabelText('关闭工作流管理'));
    expect(layout.getPanelState('workflowManager')?.isOpen).toBe(false);
    expect(screen.queryByRole('dialog', { name: '工作流管理' })).toBeNull();
    expect(screen.getByTestId('quick-toolbar').className).toContain('quick-toolbar');
  });

  const settingsTab = () => screen.getByRole('dialog', { name: '系统设置' }).dataset.tab;

  it('settings open at "interface" from the toolbar and open-settings, at "api-config" from Ctrl+Shift+A', () => {
    render(<MainPage />);
    key('Ctrl+Shift+A');
    expect(settingsTab()).toBe('api-config');
    fireEvent.click(screen.getByLabelText('关闭设置'));
    fireEvent.click(screen.getByTitle('设置'));
    expect(settingsTab()).toBe('interface');
    fireEvent.click(screen.getByLabelText('关闭设置'));
    key('Ctrl+Shift+A');
    fireEvent.click(screen.getByLabelText('关闭设置'));
    act(() => void window.dispatchEvent(new CustomEvent('open-settings')));
    expect(settingsTab()).toBe('interface');
  });

  it('file manager and test runner flags', () => {
    const { container } = render(<MainPage />);
    const fileManagerShown = () => screen.queryByTestId('file-manager-panel') !== null;
    key('Ctrl+f');
    expect(fileManagerShown()).toBe(true);
    key('Ctrl+Shift+F');
    expect(fileManagerShown()).toBe(false);
    const testPanel = () => container.querySelector('[data-testid="test-runner-panel"]') !== null;
    key('Ctrl+Shift+T');
    expect(testPanel()).toBe(true);
    key('Ctrl+Shift+T');
    expect(testPanel()).toBe(false);
    fireEvent.click(screen.getByLabelText('清除缓存'));
    expect(screen.getByTestId('cache-dialog')).toBeTruthy();
  });

  it('a click on a library entry adds its node by the palette road, one undo step per click', () => {
    render(<MainPage />);
    const sidebar = screen.getByTestId('node-library-sidebar');
    const entry = within(sidebar).getByTestId('library-entry-imageGen');
    fireEvent.click(within(entry).getAllByRole('button')[0]);
    fireEvent.click(within(entry).getAllByRole('button')[0]);
    const { nodes, history } = useCanvasStore.getState();
    expect(nodes.map((node) => [node.type, node.position])).toEqual([
      ['imageGen', { x: 100, y: 100 }],
      ['imageGen', { x: 100, y: 100 }],
    ]);
    expect(history.past).toHaveLength(2);
  });

  it.each([
    [{ success: true, clearedCaches: ['API缓存', '智能缓存'], errors: [] }, '缓存清理成功', '成功清理 2 个缓存'],
    [{ success: false, clearedCaches: [], errors: ['a', 'b'] }, '缓存清理失败', '清理失败: a, b'],
  ])('Ctrl+Shift+Delete shows the banner for 3 s', async (result, title, text) => {
    vi.useFakeTimers();
    vi.mocked(connections.clearAllCaches).mockResolvedValue({ ...result, timestamp: 0 });
    render(<MainPage />);
    await act(async () => key('Ctrl+Shift+Delete'));
    expect(screen.getByTestId('cache-banner').textContent).toContain(title);
    expect(screen.getByTestId('cache-banner').textContent).toContain(text);
    for (const name of result.clearedCaches) expect(screen.getByText(name)).toBeTruthy();
    await act(async () => void vi.advanceTimersByTime(2999));
    expect(screen.queryByTestId('cache-banner')).not.toBeNull();
    await act(async () => void vi.advanceTimersByTime(1));
    expect(screen.queryByTestId('cache-banner')).toBeNull();
  });

  it('a throwing clearing shows "清理出错"', async () => {
    vi.mocked(connections.clearAllCaches).mockRejectedValue(new Error('boom'));
    render(<MainPage />);
    await act(async () => key('Ctrl+Shift+Delete'));
    expect(screen.getByTestId('cache-banner').textContent).toContain('清理出错: Error: boom');
  });

  it('starts the drop road once, only inside the host, across remounts', () => {
    window.__LUMEN_IPC__ = { invoke: vi.fn(), registerCallback: vi.fn(), unregisterCallback: vi.fn() };
    try {
      render(<MainPage />);
      cleanup();
      render(<MainPage />);
      expect(drops.initNativeFileDrop).toHaveBeenCalledTimes(1);
    } finally {
      delete window.__LUMEN_IPC__;
    }
  });

  it('never writes the panel flags record', () => {
    render(<MainPage />);
    key('Ctrl+f');
    expect(localStorage.getItem('lumen-weave-panels')).toBeNull();
  });
});

describe('TopToolbar through the main page', () => {
  it.each([
    ['generation', 'imageGen', { type: 'imageGen', params: { modelProvider: 'doubao', aspectRatio: '1:1', prompt: '', negativePrompt: '' }, isExpanded: true }],
    ['generation', 'videoGen', { type: 'videoGen', params: { modelProvider: 'doubao', duration: '5', resolution: '16:9', prompt: '' }, isExpanded: true }],
    ['generation', 'seedream', { type: 'seedream', params: { modelProvider: 'seedream', aspectRatio: '1:1', prompt: '' }, isExpanded: true }],
    ['input', 'imageInput', { type: 'imageInput', imageUrl: undefined, fileName: undefined, isExpanded: true }],
    ['input', 'prompt', { type: 'prompt', prompt: '', negativePrompt: '', isExpanded: true }],
    ['input', 'textInput', { type: 'textInput', text: '', variableName: 'text_output', isExpanded: true }],
    ['output', 'output', { type: 'output', outputFormat: 'png', isExpanded: true }],
  ])('%s / %s adds its node at the viewport centre and announces it', (group, tool, data) => {
    window.innerWidth = 1400;
    window.innerHeight = 900;
    const announced: unknown[] = [];
    const stop = eventBus.subscribe('node:added', (payload) => announced.push(payload));
    const { container } = render(<MainPage />);
    fireEvent.click(container.querySelector(`[data-group="${group}"]`)!);
    fireEvent.click(container.querySelector(`[data-tool="${tool}"]`)!);
    stop();
    const [node] = useCanvasStore.getState().nodes;
    expect(node).toMatchObject({ type: tool, position: { x: 600, y: 322 } });
    expect(node.data).toStrictEqual(data);
    expect(announced).toEqual([{ node }]);
    expect(container.querySelector('[role="menu"]')).toBeNull();
    key('Ctrl+z');
    expect(useCanvasStore.getState().nodes).toEqual([]);
    key('Ctrl+y');
    expect(useCanvasStore.getState().nodes).toEqual([node]);
  });

  it('one menu at a time; clicking the open group closes it; clicks elsewhere leave it open', () => {
    const { container } = render(<MainPage />);
    const group = (id: string) => container.querySelector(`[data-group="${id}"]`)!;
    fireEvent.click(group('generation'));
    fireEvent.click(group('input'));
    expect(container.querySelectorAll('[role="menu"]')).toHaveLength(1);
    expect(container.querySelector('[data-tool="prompt"]')).not.toBeNull();
    fireEvent.click(document.body);
    expect(container.querySelector('[role="menu"]')).not.toBeNull();
    fireEvent.click(group('input'));
    expect(container.querySelector('[role="menu"]')).toBeNull();
  });

  it('the save button does nothing', () => {
    render(<MainPage />);
    fireEvent.click(screen.getByLabelText('保存'));
    expect(useCanvasStore.getState().nodes).toEqual([]);
    expect(screen.queryByRole('dialog', { name: '系统设置' })).toBeNull();
  });
});
