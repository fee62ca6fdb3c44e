import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CommentLayer } from './CommentLayer';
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
beforeEach(() => {
  system = new CommentSystem({ backing: memoryStorage });
});
afterEach(() => {
  cleanup();
  system.destroy();
});

const markerBox = () => {
  const style = screen.getByTestId('comment-marker').style;
  return [parseFloat(style.left) + 16, parseFloat(style.top) + 16];
};

describe('CommentLayer', () => {
  it('a comment added at zoom 2 on a panned canvas stays on its canvas point when the view moves', () => {
    const onMode = vi.fn();
    const view = { viewportX: 100, viewportY: 50, zoom: 2 };
    const { rerender } = render(<CommentLayer {...view} onCommentModeChange={onMode} system={system} />);
    fireEvent.click(screen.getByRole('button', { name: '添加评论' }));
    expect(onMode).toHaveBeenLastCalledWith(true);
    expect(screen.getByText('点击画布添加评论')).toBeTruthy();
    fireEvent.click(screen.getByTestId('comment-cover'), { clientX: 300, clientY: 250 });
    const field = screen.getByPlaceholderText('输入评论内容...');
    expect(document.activeElement).toBe(field);
    fireEvent.click(field, { clientX: 10, clientY: 10 });
    fireEvent.change(field, { target: { value: '  look here  ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(system.getComments()[0]).toMatchObject({ content: 'look here', position: { x: 100, y: 100, zoomLevel: 2 } });
    expect(onMode).toHaveBeenLastCalledWith(false);
    expect(screen.queryByTestId('comment-add-box')).toBeNull();
    expect(markerBox()).toEqual([300, 250]);
    rerender(<CommentLayer viewportX={-40} viewportY={10} zoom={0.5} system={system} />);
    expect(markerBox()).toEqual([100 * 0.5 - 40, 100 * 0.5 + 10]);
    expect(screen.getByTestId('unresolved-badge').textContent).toBe('1');
  });

  it('Shift+Enter does not submit; 添加 is disabled while blank; Escape leaves comment mode', () => {
    render(<CommentLayer viewportX={0} viewportY={0} zoom={1} system={system} />);
    fireEvent.click(screen.getByRole('button', { name: '添加评论' }));
    fireEvent.click(screen.getByTestId('comment-cover'), { clientX: 5, clientY: 5 });
    const field = screen.getByPlaceholderText('输入评论内容...');
    expect((screen.getByRole('button', { name: '添加' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(field, { target: { value: 'x' } });
    fireEvent.keyDown(field, { key: 'Enter', shiftKey: true });
    expect(system.getComments()).toEqual([]);
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(screen.queryByTestId('comment-add-box')).toBeNull();
    expect(screen.queryByTestId('comment-cover')).toBeNull();
  });

  it('the popover shows text as text, resolves, replies and deletes after a yes', async () => {
    const comment = system.addComment('<img src=x onerror="alert(1)">\nline two', { x: 0, y: 0, zoomLevel: 1 })!;
    const confirm = vi.fn(async () => true);
    render(<CommentLayer viewportX={0} viewportY={0} zoom={1} system={system} confirm={confirm} />);
    fireEvent.click(screen.getByTestId('comment-marker'));
    const content = screen.getByTestId('comment-content');
    expect(content.textContent).toBe('<img src=x onerror="alert(1)">\nline two');
    expect(content.querySelector('img')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: '标记为已解决' }));
    expect(system.getComment(comment.id)?.resolved).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: '重新打开' }));
    fireEvent.change(screen.getByPlaceholderText('回复评论...'), { target: { value: 'a reply' } });
    fireEvent.click(screen.getByRole('button', { name: '发送回复' }));
    expect(screen.getByText('收起 1 条回复')).toBeTruthy();
    expect(screen.getAllByTestId('comment-reply')).toHaveLength(1);
    await act(async () => fireEvent.click(screen.getAllByRole('button', { name: '删除' })[0]));
    expect(confirm).toHaveBeenCalledWith('确定要删除这条评论吗？');
    expect(system.getComments()).toEqual([]);
    expect(screen.queryByTestId('comment-popover')).toBeNull();
  });

  it('a press outside the popover closes it; editing saves only a non-blank text', () => {
    system.addComment('first', { x: 0, y: 0, zoomLevel: 1 });
    render(<CommentLayer viewportX={0} viewportY={0} zoom={1} system={system} />);
    fireEvent.click(screen.getByTestId('comment-marker'));
    fireEvent.click(screen.getByRole('button', { name: '编辑' }));
    fireEvent.change(screen.getByDisplayValue('first'), { target: { value: '   ' } });
    fireEvent.click(screen.getByRole('button', { name: '保存' }));
    expect(system.getComments()[0].content).toBe('first');
    fireEvent.mouseDown(document.body);
    expect(screen.queryByTestId('comment-popover')).toBeNull();
  });
});
