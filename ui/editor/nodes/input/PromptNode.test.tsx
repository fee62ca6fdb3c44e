import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { eventBus } from '../../../base/eventBus';
import { useCanvasStore } from '../../../graph/canvasStore';
import type { GraphNode } from '../../../base/graphTypes';
import { nodeData, renderFlow } from '../../../test/flowTestHarness';
import { PromptNode } from './PromptNode';

const nodeTypes = { prompt: PromptNode, imageGen: () => <div>gen</div> };
const promptNode = (data: Record<string, unknown> = {}): GraphNode => ({ id: 'p1', type: 'prompt', position: { x: 0, y: 0 }, data: { type: 'prompt', ...data } });
const gen = (id: string): GraphNode => ({ id, type: 'imageGen', position: { x: 500, y: 0 }, data: { type: 'imageGen' } });

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const promptArea = () => screen.getByPlaceholderText('输入提示词...') as HTMLTextAreaElement;

describe('PromptNode', () => {
  it('writes the prompt and its four copies in one update, keeping other fields', () => {
    renderFlow(nodeTypes, [promptNode({ negativePrompt: 'blurry', custom: 1 })]);
    const writes: unknown[] = [];
    const unsubscribe = useCanvasStore.subscribe((state, previous) => {
      if (state.nodes !== previous.nodes) writes.push(state.nodes[0].data);
    });
    fireEvent.change(promptArea(), { target: { value: 'a red fox' } });
    unsubscribe();
    expect(writes).toHaveLength(1);
    expect(nodeData('p1')).toEqual({
      type: 'prompt',
      negativePrompt: 'blurry',
      custom: 1,
      prompt: 'a red fox',
      text: 'a red fox',
      content: 'a red fox',
      value: 'a red fox',
      localPrompt: 'a red fox',
    });
  });

  it('writes the prompt again when an input-method composition ends', () => {
    renderFlow(nodeTypes, [promptNode({ prompt: 'ni' })]);
    useCanvasStore.getState().updateNodeData('p1', { prompt: 'ni', text: 'n' });
    const area = promptArea();
    area.value = '你好';
    fireEvent.compositionEnd(area, { data: '你好' });
    expect(nodeData('p1')).toMatchObject({ prompt: '你好', text: '你好', content: '你好', value: '你好', localPrompt: '你好' });
  });

  it('writes the negative prompt alone', () => {
    renderFlow(nodeTypes, [promptNode({ prompt: 'cat' })]);
    fireEvent.change(screen.getByPlaceholderText('反面提示词...'), { target: { value: 'dark' } });
    expect(nodeData('p1')).toEqual({ type: 'prompt', prompt: 'cat', negativePrompt: 'dark' });
  });

  it('shows 0 / 0 and 0% in red for an empty prompt, and live statistics', () => {
    renderFlow(nodeTypes, [promptNode()]);
    expect(screen.getByTestId('prompt-counts').textContent).toBe('0 / 0');
    const score = screen.getByTestId('prompt-score');
    expect(score.textContent).toBe('0%');
    expect(score.style.color).toBe('rgb(239, 68, 68)');
    fireEvent.change(promptArea(), { target: { value: 'a detailed portrait, ultra hd, vibrant' } });
    expect(screen.getByTestId('prompt-counts').textContent).toBe('6 / 38');
    expect(screen.getByTestId('prompt-score').textContent).toBe('40%');
  });

  it('counts downstream nodes once per link and hides the counter without links', () => {
    const edges = [
      { id: 'e1', source: 'p1', target: 'g1' },
      { id: 'e2', source: 'p1', target: 'g2' },
      { id: 'e3', source: 'p1', target: 'g3' },
    ];
    renderFlow(nodeTypes, [promptNode(), gen('g1'), gen('g2'), gen('g3')], edges);
    expect(screen.getByTestId('downstream-count').textContent).toBe('3');
    act(() => useCanvasStore.getState().setEdges([{ id: 'e4', source: 'p1', target: 'g1' }, { id: 'e5', source: 'p1', target: 'g1' }]));
    expect(screen.getByTestId('downstream-count').textContent).toBe('2');
    act(() => useCanvasStore.getState().setEdges([]));
    expect(screen.queryByTestId('downstream-count')).toBeNull();
  });

  it('collapses, and deleting removes its links and publishes node:deleted', () => {
    renderFlow(nodeTypes, [promptNode(), gen('g1')], [{ id: 'e1', source: 'p1', target: 'g1' }]);
    fireEvent.click(screen.getByText('−'));
    expect(nodeData('p1')?.isExpanded).toBe(false);
    expect(screen.queryByPlaceholderText('输入提示词...')).toBeNull();
    const deleted = vi.fn();
    const unsubscribe = eventBus.subscribe('node:deleted', deleted);
    fireEvent.click(screen.getByTitle('关闭节点'));
    unsubscribe();
    expect(useCanvasStore.getState().nodes.map((node) => node.id)).toEqual(['g1']);
    expect(useCanvasStore.getState().edges).toEqual([]);
    expect(deleted).toHaveBeenCalledWith({ nodeId: 'p1' });
    act(() => useCanvasStore.getState().undo());
    expect(useCanvasStore.getState().nodes.map((node) => node.id)).toEqual(['p1', 'g1']);
    expect(useCanvasStore.getState().edges.map((edge) => edge.id)).toEqual(['e1']);
  });

  it('"优化" then "应用优化" rewrites the prompt and its copies', () => {
    vi.useFakeTimers();
    renderFlow(nodeTypes, [promptNode({ prompt: 'a wooden chair' })]);
    fireEvent.click(screen.getByTitle('优化提示词'));
    act(() => vi.advanceTimersByTime(500));
    const optimized = screen.getByTestId('optimizer-after').textContent!;
    expect(optimized.startsWith('a wooden chair, cinematic 3D render')).toBe(true);
    fireEvent.click(screen.getByText('应用优化'));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(nodeData('p1')).toMatchObject({ prompt: optimized, text: optimized, content: optimized, value: optimized, localPrompt: optimized });
  });
});
