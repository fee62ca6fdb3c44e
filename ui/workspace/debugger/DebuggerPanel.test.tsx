import { chooseIn } from '../../test/selectTesting';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useCanvasStore } from '../../graph/canvasStore';
import { DebuggerPanel } from './DebuggerPanel';
import { WorkflowDebugger } from './WorkflowDebugger';

function memoryStorage() {
  const items = new Map<string, string>();
  return { getItem: (key: string) => items.get(key) ?? null, setItem: (key: string, value: string) => void items.set(key, value) };
}

const nodes = [
  { id: 'node-aaaaaaaa-1', type: 'generic', position: { x: 0, y: 0 }, data: { label: '提示词', type: 'prompt' } },
  { id: 'node-bbbbbbbb-2', type: 'generic', position: { x: 0, y: 0 }, data: { type: 'imageGen' } },
];

let service: WorkflowDebugger;

beforeEach(() => {
  service = new WorkflowDebugger({ storage: memoryStorage });
  useCanvasStore.setState({ nodes });
});

afterEach(() => {
  cleanup();
  service.destroy();
});

function renderPanel(confirm = vi.fn(async () => true)) {
  const onClose = vi.fn();
  const view = render(<DebuggerPanel isOpen onClose={onClose} confirm={confirm} service={service} />);
  return { onClose, confirm, view };
}

describe('debugger panel', () => {
  it('shows the empty breakpoints tab and adds one for a canvas node', () => {
    renderPanel();
    expect(screen.getByText('就绪')).toBeTruthy();
    expect(screen.getByText('暂无断点')).toBeTruthy();
    expect(screen.getByText('点击节点设置断点')).toBeTruthy();
    expect(screen.getByRole('tab', { name: '断点 (0)' }).getAttribute('aria-selected')).toBe('true');
    chooseIn(screen.getByLabelText('添加断点'), 'node-bbbbbbbb-2');
    fireEvent.click(screen.getByRole('button', { name: '添加断点' }));
    expect(service.getBreakpoint('node-bbbbbbbb-2')?.enabled).toBe(true);
    expect(screen.getByRole('tab', { name: '断点 (1)' })).toBeTruthy();
    const row = screen.getByTestId('breakpoint-row');
    expect(within(row).getByText('imageGen')).toBeTruthy();
    expect(within(row).getByText(/^命中 0 次 · \d\d:\d\d:\d\d$/)).toBeTruthy();
  });

  it('toggles, edits the condition, and removes without asking', () => {
    service.addBreakpoint('node-aaaaaaaa-1');
    renderPanel();
    const row = screen.getByTestId('breakpoint-row');
    fireEvent.click(within(row).getByRole('switch'));
    expect(service.getBreakpoint('node-aaaaaaaa-1')?.enabled).toBe(false);
    expect((row as HTMLElement).style.opacity).toBe('0.6');

    fireEvent.click(within(row).getByTitle('编辑条件'));
    const field = within(row).getByPlaceholderText('条件表达式 (例如: prompt.length > 100)');
    fireEvent.change(field, { target: { value: 'prompt.length > 100' } });
    fireEvent.click(within(row).getByText('保存'));
    expect(within(row).getByText('条件: prompt.length > 100')).toBeTruthy();

    fireEvent.click(within(row).getByTitle('编辑条件'));
    fireEvent.change(within(row).getByPlaceholderText(/条件表达式/), { target: { value: '' } });
    fireEvent.click(within(row).getByText('保存'));
    expect(service.getBreakpoint('node-aaaaaaaa-1')?.condition).toBe('prompt.length > 100');
    expect(within(row).queryByPlaceholderText(/条件表达式/)).toBeNull();

    fireEvent.click(within(row).getByTitle('删除断点'));
    expect(service.getAllBreakpoints()).toEqual([]);
  });

  it.each([
    [false, 1],
    [true, 0],
  ])('clearing all asks first (answer %s leaves %i)', async (answer, left) => {
    service.addBreakpoint('node-aaaaaaaa-1');
    const { confirm } = renderPanel(vi.fn(async () => answer));
    await act(async () => fireEvent.click(screen.getByText('清除全部')));
    expect(confirm).toHaveBeenCalledWith('确定要清除所有断点吗？');
    expect(service.getAllBreakpoints()).toHaveLength(left);
  });

  it('while paused: the controls, the current node and the run tabs; stop closes and the run stays paused', async () => {
    const { onClose, view } = renderPanel();
    expect((screen.getByRole('button', { name: '单步跳过' }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByText('等待断点').closest('button') as HTMLButtonElement).disabled).toBe(true);
    let resumed = false;
    act(() => {
      void service.pauseAtNode('node-aaaaaaaa-1', nodes[0], { prompt: 'cat', seed: 7 }).then(() => (resumed = true));
    });
    expect(screen.getByText('已暂停')).toBeTruthy();
    expect(within(screen.getByTestId('current-node')).getByText('(node-aaa...)')).toBeTruthy();
    expect(screen.getByText(/^暂停时间：/)).toBeTruthy();
    expect((screen.getByRole('button', { name: '跳出' }) as HTMLButtonElement).disabled).toBe(false);

    fireEvent.click(screen.getByRole('tab', { name: '调用栈 (1)' }));
    expect(within(screen.getByTestId('call-stack-frame')).getByText('提示词')).toBeTruthy();
    fireEvent.click(screen.getByRole('tab', { name: '变量' }));
    expect(screen.getByText('seed')).toBeTruthy();
    expect(screen.getByText('7')).toBeTruthy();
    fireEvent.click(screen.getByRole('tab', { name: '执行历史 (1)' }));
    expect(screen.getByText('执行中')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: '停止调试' }));
    expect(onClose).toHaveBeenCalled();
    view.rerender(<DebuggerPanel isOpen={false} onClose={onClose} service={service} />);
    expect(screen.queryByTestId('debugger-panel')).toBeNull();
    view.rerender(<DebuggerPanel isOpen onClose={onClose} service={service} />);
    expect(screen.getByText('已暂停')).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByText('继续')));
    expect(resumed).toBe(true);
    expect(screen.getByText('就绪')).toBeTruthy();
    expect(screen.queryByTestId('current-node')).toBeNull();
  });

  it('keeps the chosen tab between closing and opening again', () => {
    const { onClose, view } = renderPanel();
    fireEvent.click(screen.getByRole('tab', { name: '变量' }));
    view.rerender(<DebuggerPanel isOpen={false} onClose={onClose} service={service} />);
    view.rerender(<DebuggerPanel isOpen onClose={onClose} service={service} />);
    expect(screen.getByRole('tab', { name: '变量' }).getAttribute('aria-selected')).toBe('true');
  });

  it('reset lets a waiting run go and empties the tabs', async () => {
    renderPanel();
    let resumed = false;
    act(() => {
      void service.pauseAtNode('node-aaaaaaaa-1', nodes[0], {}).then(() => (resumed = true));
    });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '重置调试状态' })));
    expect(resumed).toBe(true);
    expect(screen.getByRole('tab', { name: '调用栈 (0)' })).toBeTruthy();
    expect(screen.getByText('就绪')).toBeTruthy();
  });

  it('shows a failed step with its error and a completed one with its outputs', () => {
    service.addExecutionStep('node-bbbbbbbb-2', nodes[1], 'executing', {});
    service.failNodeExecution('node-bbbbbbbb-2', '服务不可用');
    service.addExecutionStep('gone', null, 'executing', { n: 1 });
    service.completeNodeExecution('gone', { url: 'x' });
    renderPanel();
    fireEvent.click(screen.getByRole('tab', { name: '执行历史 (2)' }));
    expect(screen.getByText('失败')).toBeTruthy();
    expect(screen.getByText('服务不可用')).toBeTruthy();
    expect(screen.getByText('完成')).toBeTruthy();
    expect(screen.getByText('gone')).toBeTruthy();
    expect(screen.getByText(/"url": "x"/)).toBeTruthy();
  });
});
