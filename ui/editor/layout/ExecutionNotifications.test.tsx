import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useTaskStore } from '../../generation/tasks/taskStore';
import { ExecutionNotifications } from './ExecutionNotifications';

const progress = (completed: number, total: number) => ({ completed, total, runningNodes: [] });
const set = (isRunning: boolean, completed: number, total: number) =>
  act(() => useTaskStore.setState({ isRunning, executionProgress: progress(completed, total) }));
const toasts = () => screen.queryAllByRole('status').map((toast) => `${toast.dataset.toastType}: ${toast.textContent}`);

describe('ExecutionNotifications', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    useTaskStore.setState({ isRunning: false, executionProgress: progress(0, 0) });
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  it('follows a run: one loading toast with the present progress, then a success toast for 3 s', () => {
    render(<ExecutionNotifications />);
    expect(toasts()).toEqual([]);
    set(true, 0, 0);
    expect(toasts()).toEqual([]);
    set(true, 0, 3);
    expect(toasts()).toEqual(['loading: 工作流执行中进度: 0/3']);
    set(true, 1, 3);
    expect(toasts()).toEqual(['loading: 工作流执行中进度: 1/3']);
    expect(screen.getByTestId('toast-progress').style.width).toBe(`${(1 / 3) * 100}%`);
    set(true, 3, 3);
    set(false, 3, 3);
    expect(toasts()).toEqual(['loading: 工作流执行中进度: 3/3', 'success: 工作流执行完成成功执行 3 个节点']);
    act(() => vi.advanceTimersByTime(3000));
    // The loading toast stays until it is closed.
    expect(toasts()).toEqual(['loading: 工作流执行中进度: 3/3']);
    fireEvent.click(screen.getByRole('button', { name: '关闭通知' }));
    expect(toasts()).toEqual([]);
  });

  it('adds no success toast for a run that finished nothing', () => {
    render(<ExecutionNotifications />);
    set(true, 0, 2);
    fireEvent.click(screen.getByRole('button', { name: '关闭通知' }));
    set(false, 0, 2);
    expect(toasts()).toEqual([]);
  });
});
