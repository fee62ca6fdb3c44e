import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ResultViewerModal, type ResultViewerModalProps } from './ResultViewerModal';

afterEach(cleanup);

function open(props: Partial<ResultViewerModalProps> = {}) {
  const onClose = vi.fn();
  const utils = render(<ResultViewerModal isOpen onClose={onClose} type="image" {...props} />);
  return { onClose, ...utils };
}

const body = () => screen.getByTestId('viewer-body');
const chip = () => screen.getByTestId('viewer-status').textContent;

describe('ResultViewerModal', () => {
  it.each([
    { status: 'pending', chip: '等待生成', text: '' },
    { status: 'idle', chip: '等待生成', text: '等待生成结果' },
    { status: 'processing', chip: '生成中...', text: '正在生成中...请稍候，这可能需要一些时间生成进度42%' },
    { status: 'failed', chip: '生成失败', text: '生成失败发生未知错误' },
    { status: 'completed', chip: '生成完成', text: '生成完成，但无预览内容' },
  ])('status $status', ({ status, chip: chipText, text }) => {
    open({ taskStatus: status, progress: 42 });
    expect(chip()).toBe(chipText);
    expect(body().textContent).toBe(text);
  });

  it('defaults to idle with the type title', () => {
    open({ type: 'video' });
    expect(chip()).toBe('等待生成');
    expect(screen.getByRole('dialog', { name: '视频生成结果' })).toBeTruthy();
  });

  it('fills the progress bar', () => {
    open({ taskStatus: 'processing', progress: 64 });
    expect(screen.getByTestId('viewer-progress-bar').style.width).toBe('64%');
  });

  it('a failure shows its text and offers 重试 only with a retry action', () => {
    const onRetry = vi.fn();
    const { rerender, onClose } = open({ taskStatus: 'failed', errorMessage: '额度不足' });
    expect(body().textContent).toContain('额度不足');
    expect(screen.queryByText('重试')).toBeNull();
    rerender(<ResultViewerModal isOpen onClose={onClose} type="image" taskStatus="failed" onRetry={onRetry} />);
    fireEvent.click(screen.getByText('重试'));
    expect(onRetry).toHaveBeenCalledTimes(1);
  });

  it('a completed image is an image with its caption and the given actions', () => {
    const onDownload = vi.fn();
    open({ taskStatus: 'completed', resultUrl: 'blob:http://x/1', subtitle: 'a cat', onDownload });
    expect(screen.getByTestId('viewer-image').getAttribute('src')).toBe('blob:http://x/1');
    expect(screen.getAllByText('a cat').length).toBe(2);
    expect(screen.getByText('文件就绪')).toBeTruthy();
    expect(screen.queryByText('保存本地')).toBeNull();
    fireEvent.click(screen.getByText('下载'));
    expect(onDownload).toHaveBeenCalledTimes(1);
  });

  it('a completed video plays with controls; the caption falls back to 当前结果', () => {
    const onSaveLocal = vi.fn();
    open({ type: 'video', taskStatus: 'completed', resultUrl: 'https://x.test/v.mp4', onSaveLocal });
    const video = screen.getByTestId('viewer-video') as HTMLVideoElement;
    expect(video.controls).toBe(true);
    expect(screen.getByText('当前结果')).toBeTruthy();
    expect(screen.queryByText('下载')).toBeNull();
    fireEvent.click(screen.getByText('保存本地'));
    expect(onSaveLocal).toHaveBeenCalledTimes(1);
  });

  it('Escape and the backdrop close it; a click inside does not', () => {
    const { onClose } = open();
    fireEvent.click(screen.getByRole('dialog'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(document, { key: 'Escape' });
    fireEvent.click(screen.getByTestId('result-viewer'));
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('Escape does nothing while closed', () => {
    const onClose = vi.fn();
    render(<ResultViewerModal isOpen={false} onClose={onClose} type="image" />);
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
  });

  it('toggles in-page full screen, which starts off on each mount', () => {
    const { unmount } = open();
    fireEvent.click(screen.getByTitle('全屏'));
    expect(screen.getByRole('dialog').dataset.fullscreen).toBe('true');
    fireEvent.click(screen.getByTitle('退出全屏'));
    expect(screen.getByRole('dialog').dataset.fullscreen).toBe('false');
    fireEvent.click(screen.getByTitle('全屏'));
    unmount();
    open();
    expect(screen.getByRole('dialog').dataset.fullscreen).toBe('false');
  });
});
