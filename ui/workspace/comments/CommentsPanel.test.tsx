import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { exportFileName, importCommentsText } from './commentFile';
import { useCommentsPanelStore } from './commentsPanelStore';
import { CommentsPanel } from './CommentsPanel';
import { CommentSystem } from './CommentSystem';

function memoryStorage() {
  const items = new Map<string, string>();
  return {
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
    removeItem: (key: string) => void items.delete(key),
  } as unknown as Storage;
}

let system: CommentSystem;
let clock: number;
beforeEach(() => {
  clock = Date.now() - 10 * 60_000;
  system = new CommentSystem({ backing: memoryStorage, now: () => new Date((clock += 60_000)) });
  useCommentsPanelStore.setState({ search: '', order: 'newest', showResolved: false });
});
afterEach(() => {
  cleanup();
  system.destroy();
});

const cards = () => screen.queryAllByTestId('comment-card').map((card) => card.querySelector('p')?.textContent);
const ann = { id: 'ann', name: 'Ann', isCurrentUser: false };

function renderPanel(overrides: Partial<Parameters<typeof CommentsPanel>[0]> = {}) {
  const props = { onClose: vi.fn(), onSelectComment: vi.fn(), system, ...overrides };
  render(<CommentsPanel {...props} />);
  return props;
}

describe('CommentsPanel', () => {
  it('orders, hides resolved, searches replies and hands a card to the editor', () => {
    const a = system.addComment('alpha', { x: 1, y: 2, zoomLevel: 3 }, ['tag'])!;
    const b = system.addComment('beta', { x: 0, y: 0, zoomLevel: 1 })!;
    system.addComment('gamma', { x: 0, y: 0, zoomLevel: 1 });
    system.addReply(a.id, 'has ABC');
    system.resolveComment(b.id);
    const props = renderPanel();
    expect(screen.getByRole('tab', { name: '评论 (2)' })).toBeTruthy();
    expect(cards()).toEqual(['gamma', 'alpha']);
    fireEvent.click(screen.getByRole('button', { name: /最新/ }));
    expect(cards()).toEqual(['alpha', 'gamma']);
    fireEvent.click(screen.getByRole('button', { name: '排序' }));
    expect(screen.getByRole('button', { name: /最早/ })).toBeTruthy();
    expect(cards()).toEqual(['alpha', 'gamma']);
    fireEvent.click(screen.getByRole('button', { name: '最多回复' }));
    fireEvent.click(screen.getByRole('button', { name: /隐藏已解决/ }));
    expect(screen.getByRole('button', { name: '未解决优先' })).toBeTruthy();
    expect(cards()).toEqual(['gamma', 'alpha', 'beta']);
    expect(screen.getByRole('button', { name: /显示已解决/ })).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText('搜索评论...'), { target: { value: 'abc' } });
    expect(cards()).toEqual(['alpha']);
    expect(screen.getByText('#tag')).toBeTruthy();
    fireEvent.click(screen.getByTestId('comment-card'));
    expect(props.onSelectComment).toHaveBeenCalledWith({ id: a.id, position: { x: 1, y: 2 }, zoomLevel: 3 });
  });

  it('notifications: unread badge, a click marks one read, then all', () => {
    const own = system.addComment('mine', { x: 0, y: 0, zoomLevel: 1 })!;
    system.addReply(own.id, 'from ann', ann);
    renderPanel();
    expect(screen.getByTestId('unread-badge').textContent).toBe('2');
    fireEvent.click(screen.getByRole('tab', { name: /通知/ }));
    expect(screen.getByText('2 条通知')).toBeTruthy();
    const [first] = screen.getAllByTestId('notification-card');
    expect(within(first).getByText('回复了你的评论')).toBeTruthy();
    fireEvent.click(first);
    expect(screen.getByTestId('unread-badge').textContent).toBe('1');
    fireEvent.click(screen.getByRole('button', { name: '全部标为已读' }));
    expect(screen.queryByTestId('unread-badge')).toBeNull();
  });

  it('clears everything only after a yes', async () => {
    system.addComment('x', { x: 0, y: 0, zoomLevel: 1 });
    const confirm = vi.fn().mockResolvedValueOnce(false).mockResolvedValueOnce(true);
    renderPanel({ confirm });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '清除所有数据' })));
    expect(system.getComments()).toHaveLength(1);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '清除所有数据' })));
    expect(confirm).toHaveBeenCalledWith('确定要清除所有评论数据吗？此操作不可恢复！');
    expect(screen.getByText('暂无评论')).toBeTruthy();
  });
});

describe('comment files', () => {
  it.each([
    ['not json', '{oops', '导入失败：文件格式错误'],
    ['null', 'null', '导入失败：文件格式错误'],
    ['a wrong shape', '{"comments": [1]}', '导入失败：文件格式错误'],
    ['an interval under a second', '{"config": {"autoSaveInterval": 10}}', '导入失败：文件格式错误'],
    ['an empty record', '{}', '评论数据导入成功！'],
  ])('importing %s answers %s and changes nothing', (_case, text, notice) => {
    system.addComment('kept', { x: 0, y: 0, zoomLevel: 1 });
    const before = system.exportData();
    expect(importCommentsText(system, text)).toBe(notice);
    expect(system.exportData()).toEqual(before);
  });

  it('names the export file after the time', () => {
    expect(exportFileName(1700000000123)).toBe('comments-export-1700000000123.json');
  });
});
