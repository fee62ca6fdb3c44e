import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useTaskStore } from '../../generation/tasks/taskStore';
import type { GenerationTask } from '../../generation/tasks/taskTypes';
import { GenerationQueuePanel } from './GenerationQueuePanel';
import { draggedWidth } from '../../generation/queue/queueRules';

function task(id: string, fields: Partial<GenerationTask>): GenerationTask {
  return { id, nodeId: 'n', type: 'image', status: 'processing', priority: 'normal', progress: 0, createdAt: '2025-01-01T10:00:00.000Z', ...fields };
}

function seed(...tasks: GenerationTask[]) {
  useTaskStore.setState({ tasks: Object.fromEntries(tasks.map((t) => [t.id, t])) });
}

const card = (id: string) => document.querySelector(`[data-task-id="${id}"]`) as HTMLElement;

beforeEach(() => seed());
afterEach(cleanup);

describe('generation queue panel', () => {
  it('an empty store shows the title, (0) and no counters', () => {
    render(<GenerationQueuePanel />);
    expect(screen.getByText('生成队列')).toBeTruthy();
    expect(screen.getByTestId('queue-count').textContent).toBe('(0)');
    expect(screen.getByText('暂无生成任务')).toBeTruthy();
    expect(screen.queryByTestId('queue-processing-count')).toBeNull();
  });

  it('lists newest first with status, progress, preview, download and error', () => {
    seed(
      task('a', { status: 'processing', progress: 40, createdAt: '2025-01-01T10:00:00.000Z' }),
      task('b', { status: 'completed', progress: 100, resultUrl: 'https://cdn.example/a.png', createdAt: '2025-01-01T11:00:00.000Z' }),
      task('c', { status: 'failed', error: '额度不足', type: 'video', createdAt: '2025-01-01T12:00:00.000Z' }),
    );
    render(<GenerationQueuePanel />);
    const ids = [...document.querySelectorAll('[data-task-id]')].map((el) => el.getAttribute('data-task-id'));
    expect(ids).toEqual(['c', 'b', 'a']);
    expect(within(card('a')).getByText('生成中')).toBeTruthy();
    expect(within(card('a')).getByTestId('queue-progress').textContent).toBe('40%');
    expect(within(card('b')).getByAltText('生成结果').getAttribute('src')).toBe('https://cdn.example/a.png');
    expect(within(card('b')).getByTestId('queue-download').textContent).toBe(' 下载');
    expect(within(card('c')).getByText('🎬 视频生成')).toBeTruthy();
    expect(within(card('c')).getByTestId('queue-error').textContent).toBe('额度不足');
    expect(screen.getByText('1 完成')).toBeTruthy();
  });

  it('a completed video without node type plays in a video player; an unsafe URL shows nothing', () => {
    seed(
      task('v', { type: 'video', status: 'completed', resultUrl: 'https://cdn.example/v.mp4' }),
      task('x', { status: 'completed', resultUrl: 'javascript:alert(1)', createdAt: '2025-01-02T00:00:00.000Z' }),
    );
    render(<GenerationQueuePanel />);
    expect(within(card('v')).getByTestId('queue-result-video').getAttribute('src')).toBe('https://cdn.example/v.mp4');
    expect(within(card('x')).queryByTestId('queue-download')).toBeNull();
  });

  it('"重新生成" makes a completed task wait again, keeping its result URL', () => {
    seed(task('b', { status: 'completed', progress: 100, resultUrl: 'https://cdn.example/a.png' }));
    render(<GenerationQueuePanel />);
    fireEvent.click(within(card('b')).getByTitle('重新生成'));
    expect(useTaskStore.getState().tasks.b).toMatchObject({ status: 'pending', progress: 0, resultUrl: 'https://cdn.example/a.png' });
    expect(within(card('b')).getByText('等待中')).toBeTruthy();
    expect(within(card('b')).queryByTitle('重新生成')).toBeNull();
    expect(within(card('b')).queryByAltText('生成结果')).toBeNull();
    expect(screen.getByText('1 等待')).toBeTruthy();
  });

  it('"清除已完成" removes completed and failed tasks and keeps processing, pending and paused ones', () => {
    seed(
      task('p', { status: 'processing' }),
      task('w', { status: 'pending' }),
      task('z', { status: 'paused' }),
      task('d', { status: 'completed' }),
      task('f', { status: 'failed' }),
    );
    render(<GenerationQueuePanel />);
    fireEvent.click(screen.getByTitle('清除已完成'));
    expect(Object.keys(useTaskStore.getState().tasks).sort()).toEqual(['p', 'w', 'z']);
    expect(screen.getByTestId('generation-queue')).toBeTruthy();
  });

  it('a paused task shows its status word with a grey clock and no regenerate button', () => {
    seed(task('z', { status: 'paused' }));
    render(<GenerationQueuePanel />);
    expect(within(card('z')).getByText('paused')).toBeTruthy();
    expect(card('z').querySelector('[data-icon="other"]')).toBeTruthy();
    expect(within(card('z')).queryByTitle('重新生成')).toBeNull();
  });

  it('"删除" removes one task at once', () => {
    seed(task('a', {}), task('b', {}));
    render(<GenerationQueuePanel />);
    fireEvent.click(within(card('a')).getByTitle('删除'));
    expect(Object.keys(useTaskStore.getState().tasks)).toEqual(['b']);
  });

  it('pausing shows the banner and hides the processing counter; tasks still update', () => {
    seed(task('p', { status: 'processing', progress: 10 }));
    render(<GenerationQueuePanel />);
    expect(screen.getByTestId('queue-processing-count')).toBeTruthy();
    fireEvent.click(screen.getByTitle('暂停'));
    expect(screen.getByText('队列已暂停')).toBeTruthy();
    expect(screen.queryByTestId('queue-processing-count')).toBeNull();
    act(() => useTaskStore.getState().updateTask('p', { progress: 70 }));
    expect(screen.getByTestId('queue-progress').textContent).toBe('70%');
    fireEvent.click(screen.getByTitle('继续'));
    expect(screen.queryByText('队列已暂停')).toBeNull();
  });

  it('the header collapses to the tab; the header buttons do not', () => {
    render(<GenerationQueuePanel />);
    fireEvent.click(screen.getByTitle('暂停'));
    expect(screen.getByTestId('generation-queue')).toBeTruthy();
    fireEvent.click(screen.getByText('生成队列'));
    const tab = screen.getByTitle('展开生成队列');
    expect(tab.textContent).toBe('队列');
    fireEvent.click(tab);
    expect(screen.getByTestId('generation-queue')).toBeTruthy();
  });

  it('dragging the strip widens to at most 600 and narrows to at least 240', () => {
    expect(draggedWidth(320, 1000, 500)).toBe(600);
    expect(draggedWidth(320, 1000, 1400)).toBe(240);
    render(<GenerationQueuePanel />);
    const panel = screen.getByTestId('generation-queue');
    fireEvent.mouseDown(screen.getByTestId('queue-resize'), { clientX: 1000 });
    expect(document.body.style.cursor).toBe('ew-resize');
    fireEvent.mouseMove(document, { clientX: 900 });
    expect(panel.style.width).toBe('420px');
    fireEvent.mouseUp(document);
    expect(document.body.style.cursor).toBe('');
  });

  it('renders nothing when closed', () => {
    const { container } = render(<GenerationQueuePanel isOpen={false} />);
    expect(container.innerHTML).toBe('');
  });
});
