import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useApiConfigStore } from '../../../generation/stores/apiConfigStore';
import { installTestStorageKey, removeTestStorageKey } from '../../../test/testKey';
import { useCanvasStore } from '../../../graph/canvasStore';
import type { GraphEdge, GraphNode } from '../../../base/graphTypes';
import { usePreviewHistoryStore } from '../../viewer/previewHistoryStore';
import { eventBus } from '../../../base/eventBus';
import { ImageGenNode } from './ImageGenNode';
import { StoreNode } from '../../../test/nodeTestHarness';
import { chooseIn, reachFor } from '../../../test/selectTesting';

const node = (id: string, type: string, data: Record<string, unknown> = {}): GraphNode => ({ id, type, position: { x: 0, y: 0 }, data: { type, ...data } });
const edge = (source: string, targetHandle: string): GraphEdge => ({ id: `${source}-${targetHandle}`, source, target: 'g', targetHandle });
const params = () => useCanvasStore.getState().nodes.find((n) => n.id === 'g')!.data.params as Record<string, unknown>;
const setEdges = (edges: GraphEdge[]) => act(() => useCanvasStore.setState({ edges }));
const setTask = (task: Record<string, unknown>) => act(() => useCanvasStore.getState().updateNodeData('g', { task }));

function show(nodes: GraphNode[], edges: GraphEdge[] = []) {
  useCanvasStore.setState({ nodes, edges });
  return render(<StoreNode id="g" view={ImageGenNode} />);
}

function withDoubaoKey() {
  useApiConfigStore.getState().setAPIKey('doubao', '0b3c5d7e-1f2a-4b6c-8d9e-0a1b2c3d4e5f');
  useApiConfigStore.getState().setProviderEnabled('doubao', true);
}

beforeEach(() => {
  installTestStorageKey();
  useApiConfigStore.setState({ configs: {} });
  usePreviewHistoryStore.setState({ previewHistory: [] });
  for (const level of ['info', 'warn', 'debug', 'log'] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
});

afterEach(() => {
  cleanup();
  removeTestStorageKey();
  localStorage.clear();
});

describe('image generation node', () => {
  it('with no key lists every model as unconfigured, refuses to run and edits store minimax image-01', () => {
    show([node('g', 'imageGen')]);
    const menu = screen.getByTestId('model-menu');
    const options = reachFor(menu);
    expect(menu.querySelector('optgroup')!.getAttribute('label')).toBe('图片模型 (请先配置API)');
    expect(options.length).toBeGreaterThan(1);
    expect(options.every((o) => o.textContent!.endsWith(' (请先配置API Key)'))).toBe(true);
    const button = screen.getByTestId('run-button') as HTMLButtonElement;
    expect(button.textContent).toBe('请先配置API Key');
    expect(button.disabled).toBe(true);
    chooseIn(screen.getByTestId('quality-menu'), 'ultra');
    expect(params()).toMatchObject({ modelProvider: 'minimax', modelId: 'image-01', quality: 'ultra', generationMode: 'text_to_image', cfgScale: 7.5 });
  });

  it('links switch the mode to image to image, then reference, and back to text to image', () => {
    withDoubaoKey();
    show([node('g', 'imageGen'), node('i', 'imageInput', { label: '风景', imageUrl: 'blob:app://localhost/x' }), node('p', 'prompt', { prompt: '猫' })]);
    setEdges([edge('i', 'image')]);
    expect(params().generationMode).toBe('image_to_image');
    expect(screen.getByTestId('mode-banner').textContent).toBe('🔗 自动模式: 图生图');
    expect(screen.getByTestId('image-badge').textContent).toBe('风景');
    setEdges([edge('i', 'image'), edge('p', 'prompt')]);
    expect(params().generationMode).toBe('reference');
    expect(screen.getByTestId('prompt-badge').textContent).toBe('✓ 提示词已连接');
    expect(screen.getByTestId('reference-section').textContent).toContain('来自: 风景');
    setEdges([]);
    expect(params().generationMode).toBe('text_to_image');
  });

  it('midjourney-v6 keeps its mode under both links and offers only two modes', () => {
    show([node('g', 'imageGen', { params: { modelId: 'midjourney-v6' } }), node('i', 'imageInput', { imageUrl: 'blob:x' }), node('p', 'prompt', { prompt: '猫' })]);
    setEdges([edge('i', 'image'), edge('p', 'prompt')]);
    expect(params().generationMode ?? 'text_to_image').toBe('text_to_image');
    const labels = reachFor(screen.getByTestId('mode-menu')).map((o) => o.textContent);
    expect(labels).toEqual(['文生图', '图生图']);
  });

  it('choosing 图生图 with no links snaps back to 文生图 and the banner to automatic', () => {
    withDoubaoKey();
    show([node('g', 'imageGen')]);
    expect(screen.getByTestId('mode-banner').textContent).toBe('✏️ 手动模式');
    chooseIn(screen.getByTestId('mode-menu'), 'image_to_image');
    expect(params().generationMode).toBe('text_to_image');
    expect(screen.getByTestId('mode-banner').textContent).toBe('🔗 自动模式: 文生图');
    expect(screen.getByTestId('mode-source-dot').getAttribute('title')).toBe('自动检测');
  });

  it('a toolbar node shows the first available model; run stores what it shows, then asks for the run', () => {
    withDoubaoKey();
    show([node('g', 'imageGen', { params: { modelProvider: 'doubao', aspectRatio: '1:1', prompt: '', negativePrompt: '' } })]);
    expect((screen.getByTestId('model-menu') as HTMLSelectElement).value).toBe('doubao-seedream-5-0-260128');
    expect(screen.getByTestId('node-model-name').textContent).toBe('豆包 Seedream 5.0');
    const seen: unknown[] = [];
    const listener = (event: Event) => seen.push({ detail: (event as CustomEvent).detail, params: { ...params() } });
    window.addEventListener('execute-node', listener);
    fireEvent.click(screen.getByTestId('run-button'));
    window.removeEventListener('execute-node', listener);
    expect(seen).toEqual([
      { detail: { nodeId: 'g' }, params: expect.objectContaining({ modelProvider: 'doubao', modelId: 'doubao-seedream-5-0-260128', quality: 'hd', resolution: '1:1' }) },
    ]);
  });

  it('a model without the manual mode stores the model and its first supported mode in one update', () => {
    show([node('g', 'imageGen', { params: { generationMode: 'reference' } }), node('i', 'imageInput', { imageUrl: 'blob:x' }), node('p', 'prompt', { prompt: '猫' })], [edge('i', 'image'), edge('p', 'prompt')]);
    const writes: unknown[] = [];
    const stop = useCanvasStore.subscribe((state) => writes.push(state.nodes.find((n) => n.id === 'g')!.data.params));
    chooseIn(screen.getByTestId('mode-menu'), 'reference');
    writes.length = 0;
    chooseIn(screen.getByTestId('model-menu'), 'midjourney-v6');
    stop();
    expect(writes[0]).toMatchObject({ modelId: 'midjourney-v6', modelProvider: 'midjourney', generationMode: 'text_to_image' });
  });

  it('follows the run: progress, one preview per run, viewer, result and imageUrl', () => {
    withDoubaoKey();
    show([node('g', 'imageGen'), node('p', 'prompt', { prompt: '一只猫' })], [edge('p', 'prompt')]);
    setTask({ status: 'processing', progress: 40 });
    const button = screen.getByTestId('run-button') as HTMLButtonElement;
    expect(button.textContent).toBe('生成中 40%');
    expect(button.disabled).toBe(true);
    expect(screen.getByTestId('viewer-status').textContent).toBe('生成中...');
    setTask({ status: 'processing', progress: 60 });
    expect(usePreviewHistoryStore.getState().previewHistory).toHaveLength(1);
    setTask({ status: 'completed', progress: 100, resultUrl: 'https://cdn.example/a.png' });
    const [preview] = usePreviewHistoryStore.getState().previewHistory;
    expect(preview).toMatchObject({ prompt: '一只猫', model: 'doubao-seedream-5-0-260128', status: 'completed', resultUrl: 'https://cdn.example/a.png' });
    expect(useCanvasStore.getState().nodes[0].data.imageUrl).toBe('https://cdn.example/a.png');
    expect(within(screen.getByTestId('result-box')).getByAltText('生成结果').getAttribute('src')).toBe('https://cdn.example/a.png');
    expect(button.textContent).toBe('开始生成');
    setTask({ status: 'processing', progress: 0 });
    setTask({ status: 'failed', progress: 100, resultUrl: '', error: '额度不足' });
    const history = usePreviewHistoryStore.getState().previewHistory;
    expect(history).toHaveLength(2);
    expect(history[0]).toMatchObject({ status: 'failed', error: '额度不足' });
    expect(screen.getByTestId('result-box').textContent).toContain('暂无图片');
    expect(useCanvasStore.getState().nodes[0].data.imageUrl).toBe('https://cdn.example/a.png');
  });

  it('a linked Seedream node counts as an image link without a picture', () => {
    withDoubaoKey();
    show([node('g', 'imageGen'), node('s', 'seedream', { task: { resultUrl: 'https://x/y.png' } })], [edge('s', 'image')]);
    expect(screen.getByTestId('image-badge').textContent).toBe('图片已连接');
  });

  it('a chosen picture is stored with reference mode in one update and stays when the rules move the mode', () => {
    withDoubaoKey();
    vi.spyOn(URL, 'createObjectURL').mockReturnValue('blob:app://localhost/chosen');
    show([node('g', 'imageGen'), node('i', 'imageInput')], [edge('i', 'image')]);
    expect(params().generationMode).toBe('image_to_image');
    chooseIn(screen.getByTestId('mode-menu'), 'image_to_image');
    expect(screen.getByTestId('mode-banner').textContent).toBe('✏️ 手动模式');
    const writes: Array<Record<string, unknown>> = [];
    const stop = useCanvasStore.subscribe((state) => writes.push(state.nodes.find((n) => n.id === 'g')!.data.params as Record<string, unknown>));
    fireEvent.change(screen.getByTestId('upload-input'), { target: { files: [new File(['x'], 'a.png', { type: 'image/png' })] } });
    stop();
    expect(writes[0]).toMatchObject({ referenceImage: 'blob:app://localhost/chosen', generationMode: 'reference' });
    expect(params()).toMatchObject({ referenceImage: 'blob:app://localhost/chosen', generationMode: 'image_to_image' });
  });

  it('collapses and expands its body, and its close button deletes it as one undo step and tells the page', () => {
    withDoubaoKey();
    show([node('g', 'imageGen'), node('p', 'prompt', { prompt: '猫' })], [edge('p', 'prompt')]);
    fireEvent.click(screen.getByTestId('node-collapse'));
    expect(useCanvasStore.getState().nodes[0].data.isExpanded).toBe(false);
    expect(screen.queryByTestId('run-button')).toBeNull();
    fireEvent.click(screen.getByTestId('node-collapse'));
    expect(screen.getByTestId('run-button')).toBeTruthy();
    const deleted: unknown[] = [];
    const stop = eventBus.subscribe('node:deleted', (payload) => deleted.push(payload));
    fireEvent.click(screen.getByTitle('关闭节点'));
    stop();
    expect(useCanvasStore.getState().nodes.map((n) => n.id)).toEqual(['p']);
    expect(useCanvasStore.getState().edges).toEqual([]);
    expect(deleted).toHaveLength(1);
    act(() => useCanvasStore.getState().undo());
    expect(useCanvasStore.getState().nodes.map((n) => n.id)).toEqual(['g', 'p']);
  });
});
