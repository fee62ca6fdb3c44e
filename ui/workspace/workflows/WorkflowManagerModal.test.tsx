import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useCanvasStore } from '../../graph/canvasStore';
import type { GraphNode } from '../../base/graphTypes';
import { askConfirmation } from '../../base/nativeDialogs';
import { downloadText } from '../settings/dialog/settingsFile';
import { SAVE_PAUSE_MS, WorkflowManagerModal } from './WorkflowManagerModal';
import { listDate } from './workflowExport';

vi.mock('../../base/nativeDialogs', () => ({ askConfirmation: vi.fn() }));
vi.mock('../settings/dialog/settingsFile', () => ({ downloadText: vi.fn() }));

const node = (id: string): GraphNode => ({ id, type: 'imageGen', position: { x: 1, y: 2 }, data: { type: 'imageGen' } });
const rows = () => [...document.querySelectorAll('[data-workflow]')].map((row) => row.getAttribute('data-workflow'));

function saveAs(name: string) {
  fireEvent.change(screen.getByPlaceholderText('输入工作流名称...'), { target: { value: name } });
  fireEvent.keyDown(screen.getByPlaceholderText('输入工作流名称...'), { key: 'Enter' });
  expect(screen.getByRole('button', { name: '保存中...' })).toHaveProperty('disabled', true);
  act(() => vi.advanceTimersByTime(SAVE_PAUSE_MS));
}

describe('WorkflowManagerModal', () => {
  const onClose = vi.fn();

  beforeEach(() => {
    vi.useFakeTimers();
    localStorage.clear();
    useCanvasStore.setState({ nodes: [node('a')], edges: [], selectedNodeIds: [], history: { past: [], future: [] } });
  });
  afterEach(() => {
    cleanup();
    onClose.mockClear();
    vi.useRealTimers();
  });

  it('shows nothing while closed, and the empty list and the templates when open', () => {
    const { rerender } = render(<WorkflowManagerModal isOpen={false} onClose={onClose} />);
    expect(screen.queryByRole('dialog')).toBeNull();
    rerender(<WorkflowManagerModal isOpen onClose={onClose} />);
    expect(screen.getByText('工作流列表 (0)')).toBeTruthy();
    expect(screen.getByText('还没有保存的工作流')).toBeTruthy();
    expect(screen.getByRole('button', { name: '保存' })).toHaveProperty('disabled', true);
    fireEvent.click(screen.getByRole('tab', { name: '模板' }));
    expect(screen.getAllByRole('button').map((button) => button.textContent)).toEqual(
      expect.arrayContaining(['🎨文生图使用提示词生成图片', '🔄首尾帧生成通过起始帧和结束帧生成']),
    );
    fireEvent.click(screen.getByRole('button', { name: '关闭工作流管理' }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('saves under the trimmed name, lists it at once, replaces a name without asking, and loads one closing the dialog', () => {
    render(<WorkflowManagerModal isOpen onClose={onClose} />);
    saveAs('  first  ');
    expect(rows()).toEqual(['first']);
    expect((screen.getByPlaceholderText('输入工作流名称...') as HTMLInputElement).value).toBe('');
    act(() => useCanvasStore.setState({ nodes: [node('b')] }));
    saveAs('second');
    saveAs('first');
    expect(rows()).toEqual(['first', 'second']);
    expect(screen.getByText('工作流列表 (2)')).toBeTruthy();
    const stored = JSON.parse(localStorage.getItem('saved_workflows')!);
    expect(screen.getAllByText(listDate(stored.first.date)).length).toBeGreaterThan(0);

    act(() => useCanvasStore.setState({ nodes: [] }));
    fireEvent.click(screen.getByText('second'));
    expect(useCanvasStore.getState().nodes.map((n) => n.id)).toEqual(['b']);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('deletes only after a yes, with the name in the question, and without loading', async () => {
    render(<WorkflowManagerModal isOpen onClose={onClose} />);
    saveAs('flow');
    vi.mocked(askConfirmation).mockResolvedValueOnce(false).mockResolvedValueOnce(true);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '删除 flow' })));
    expect(askConfirmation).toHaveBeenCalledWith('确定要删除工作流 "flow" 吗？');
    expect(rows()).toEqual(['flow']);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '删除 flow' })));
    expect(rows()).toEqual([]);
    expect(onClose).not.toHaveBeenCalled();
  });

  it('exports the present graph as workflow-<ms>.json', () => {
    vi.setSystemTime(new Date('2026-03-04T05:06:07.000Z'));
    render(<WorkflowManagerModal isOpen onClose={onClose} />);
    fireEvent.click(screen.getByRole('button', { name: '导出' }));
    const [text, name, type] = vi.mocked(downloadText).mock.calls[0];
    expect(name).toBe(`workflow-${Date.parse('2026-03-04T05:06:07.000Z')}.json`);
    expect(type).toBe('application/json');
    expect(JSON.parse(text)).toEqual({ nodes: [node('a')], edges: [], version: '1.0', createdAt: '2026-03-04T05:06:07.000Z' });
    expect(text).toContain('\n  "nodes"');
  });
});
