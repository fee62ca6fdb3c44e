import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('./askToConfirm', () => ({ askToConfirm: vi.fn() }));
vi.mock('../../base/mediaLinks', async (original) => ({
  ...(await original<typeof import('../../base/mediaLinks')>()),
  openInNewWindow: vi.fn(() => true),
  downloadUrl: vi.fn(() => true),
}));

import { downloadUrl, openInNewWindow } from '../../base/mediaLinks';
import { useFileStore, type FileRecord } from '../../storage/fileStore';
import { askToConfirm } from './askToConfirm';
import { FileManagerPanel } from './FileManagerPanel';

const record = (id: string, type: 'image' | 'video', day: number, name = `${id}.png`, url = `https://cdn.example/${id}`): FileRecord => ({
  id,
  name,
  type,
  url,
  size: 1024,
  createdAt: `2026-01-0${day}T10:00:00Z`,
});

const files = [record('cat1', 'image', 1, 'cat-1.png'), record('cat2', 'image', 2, 'cat-2.png'), record('dog', 'image', 3, 'dog.png'), record('clip', 'video', 4, 'clip.mp4')];

const listedIds = () => screen.queryAllByRole('option').map((item) => item.getAttribute('data-file-id'));
const footer = () => screen.getByTestId('file-manager-footer').textContent;
const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;

beforeEach(() => {
  useFileStore.setState({ files });
  vi.mocked(askToConfirm).mockReset();
});
afterEach(cleanup);

describe('FileManagerPanel', () => {
  it('shows the empty message, zero counts and "0 B" without records', () => {
    useFileStore.setState({ files: [] });
    render(<FileManagerPanel onClose={() => undefined} />);
    expect(screen.getByText('暂无文件')).toBeTruthy();
    expect(screen.getByText('生成的文件将显示在这里')).toBeTruthy();
    expect(screen.getAllByRole('tab').map((tab) => tab.textContent)).toEqual(['全部 (0)', '图片 (0)', '视频 (0)']);
    expect(footer()).toBe('0 个文件•0 B');
    expect(button('删除选中').disabled).toBe(true);
  });

  it('lists newest first, filters by tab and search, and keeps the tab counts', () => {
    render(<FileManagerPanel onClose={() => undefined} />);
    expect(listedIds()).toEqual(['clip', 'dog', 'cat2', 'cat1']);
    fireEvent.click(screen.getByRole('tab', { name: '视频 (1)' }));
    expect(listedIds()).toEqual(['clip']);
    fireEvent.click(screen.getByRole('tab', { name: '全部 (4)' }));
    fireEvent.change(screen.getByPlaceholderText('搜索文件...'), { target: { value: 'zebra' } });
    expect(screen.getByText('暂无文件')).toBeTruthy();
    expect(screen.getAllByRole('tab').map((tab) => tab.textContent)).toEqual(['全部 (4)', '图片 (3)', '视频 (1)']);
    expect(footer()).toBe('0 个文件•4 KB');
  });

  it('select all takes only the listed records and empties the selection when pressed again', () => {
    render(<FileManagerPanel onClose={() => undefined} />);
    fireEvent.change(screen.getByPlaceholderText('搜索文件...'), { target: { value: 'CAT' } });
    fireEvent.click(button('全选'));
    expect(footer()).toBe('2 个文件•4 KB2 已选中');
    fireEvent.click(button('全选'));
    expect(footer()).toBe('2 个文件•4 KB');
  });

  it('removes selected records hidden by a later search too, counting them in the question', async () => {
    vi.mocked(askToConfirm).mockResolvedValue(true);
    render(<FileManagerPanel onClose={() => undefined} />);
    fireEvent.click(screen.getByText('dog.png').closest('[role="option"]')!);
    fireEvent.click(screen.getByText('cat-1.png').closest('[role="option"]')!);
    fireEvent.change(screen.getByPlaceholderText('搜索文件...'), { target: { value: 'dog' } });
    await act(async () => fireEvent.click(button('删除选中')));
    expect(askToConfirm).toHaveBeenCalledWith('确定要删除选中的 2 个文件吗？');
    expect(useFileStore.getState().files.map((file) => file.id)).toEqual(['cat2', 'clip']);
    expect(button('删除选中').disabled).toBe(true);
  });

  it('answered with no, removes nothing and keeps the selection', async () => {
    vi.mocked(askToConfirm).mockResolvedValue(false);
    render(<FileManagerPanel onClose={() => undefined} />);
    fireEvent.click(screen.getByText('dog.png').closest('[role="option"]')!);
    await act(async () => fireEvent.click(button('删除选中')));
    expect(useFileStore.getState().files).toHaveLength(4);
    expect(footer()).toContain('1 已选中');
  });

  it('clears every record at once, without asking, and the selection with them', () => {
    render(<FileManagerPanel onClose={() => undefined} />);
    fireEvent.click(button('全选'));
    fireEvent.click(button('清空全部'));
    expect(askToConfirm).not.toHaveBeenCalled();
    expect(useFileStore.getState().files).toEqual([]);
    expect(footer()).toBe('0 个文件•0 B');
    expect(button('删除选中').disabled).toBe(true);
  });

  it('preview and download use the URL and leave the selection alone; the list view shows sizes', () => {
    render(<FileManagerPanel onClose={() => undefined} />);
    fireEvent.click(button('列表视图'));
    const row = screen.getByText('dog.png').closest('[role="option"]') as HTMLElement;
    expect(within(row).getByText('1 KB')).toBeTruthy();
    fireEvent.click(within(row).getByRole('button', { name: '预览' }));
    fireEvent.click(within(row).getByRole('button', { name: '下载' }));
    expect(openInNewWindow).toHaveBeenCalledWith('https://cdn.example/dog');
    expect(downloadUrl).toHaveBeenCalledWith('https://cdn.example/dog', 'dog.png');
    expect(row.getAttribute('aria-selected')).toBe('false');
  });

  it('offers no preview or download for a URL of an unsafe kind', () => {
    useFileStore.setState({ files: [record('bad', 'image', 1, 'bad.png', 'javascript:alert(1)')] });
    render(<FileManagerPanel onClose={() => undefined} />);
    const tile = screen.getByRole('option');
    expect((within(tile).getByRole('button', { name: '预览' }) as HTMLButtonElement).disabled).toBe(true);
    expect(tile.querySelector('img')).toBeNull();
  });

  it('renders nothing while closed and closes through its button', () => {
    const onClose = vi.fn();
    const { rerender } = render(<FileManagerPanel isOpen={false} onClose={onClose} />);
    expect(screen.queryByTestId('file-manager-panel')).toBeNull();
    rerender(<FileManagerPanel onClose={onClose} />);
    fireEvent.click(button('关闭文件管理'));
    expect(onClose).toHaveBeenCalled();
  });
});
