import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { eventBus } from '../../../base/eventBus';
import { dispatchNodeOutputMedia } from '../../../base/windowEvents';
import { useCanvasStore } from '../../../graph/canvasStore';
import type { GraphNode } from '../../../base/graphTypes';
import { nodeData, renderFlow } from '../../../test/flowTestHarness';
import { OutputNode } from './OutputNode';

const nodeTypes = { output: OutputNode };
const outputNode = (id: string, data: Record<string, unknown> = {}): GraphNode => ({
  id,
  type: 'output',
  position: { x: id === 'o1' ? 0 : 400, y: 0 },
  data: { type: 'output', ...data },
});

let clicks: Array<{ href: string; download: string }>;
beforeEach(() => {
  localStorage.clear();
  clicks = [];
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    clicks.push({ href: this.href, download: this.download });
  });
});
afterEach(cleanup);

describe('OutputNode', () => {
  it('keeps both URLs from an image and a video event in one tick and shows the video', () => {
    renderFlow(nodeTypes, [outputNode('o1')]);
    act(() => {
      dispatchNodeOutputMedia({ nodeId: 'o1', mediaUrl: 'blob:http://x/img', mediaType: 'image' });
      dispatchNodeOutputMedia({ nodeId: 'o1', mediaUrl: 'blob:http://x/vid', mediaType: 'video' });
    });
    expect(nodeData('o1')).toEqual({
      type: 'output',
      receivedImageUrl: 'blob:http://x/img',
      receivedVideoUrl: 'blob:http://x/vid',
      mediaType: 'video',
    });
    const video = screen.getByTestId('output-video') as HTMLVideoElement;
    expect(video.getAttribute('src')).toBe('blob:http://x/vid');
    expect(video.controls).toBe(true);
    vi.spyOn(Date, 'now').mockReturnValue(1700000000123);
    fireEvent.click(screen.getByText('下载'));
    expect(clicks).toEqual([{ href: 'blob:http://x/vid', download: 'output_1700000000123.mp4' }]);
  });

  it('an event for another node changes nothing; edits made meanwhile survive', () => {
    renderFlow(nodeTypes, [outputNode('o1'), outputNode('o2')]);
    const before = useCanvasStore.getState().nodes;
    act(() => dispatchNodeOutputMedia({ nodeId: 'elsewhere', mediaUrl: 'blob:x', mediaType: 'image' }));
    expect(useCanvasStore.getState().nodes).toBe(before);
    act(() => {
      useCanvasStore.getState().updateNodeData('o2', { note: 'kept' });
      dispatchNodeOutputMedia({ nodeId: 'o2', mediaUrl: 'https://x.test/a.png', mediaType: 'image' });
    });
    expect(nodeData('o2')).toEqual({ type: 'output', note: 'kept', receivedImageUrl: 'https://x.test/a.png', mediaType: 'image' });
    expect(nodeData('o1')).toEqual({ type: 'output' });
  });

  it('shows a placeholder until media arrive', () => {
    renderFlow(nodeTypes, [outputNode('o1')]);
    expect(screen.getByText('连接生成节点接收输出')).toBeTruthy();
    expect(screen.queryByText('下载')).toBeNull();
  });

  it('a video URL without a kind shows in an image element and downloads as .mp4', () => {
    renderFlow(nodeTypes, [outputNode('o1', { receivedVideoUrl: 'https://x.test/v.mp4' })]);
    expect(screen.getByTestId('output-image').getAttribute('src')).toBe('https://x.test/v.mp4');
    fireEvent.click(screen.getByText('下载'));
    expect(clicks[0].download).toMatch(/^output_\d+\.mp4$/);
  });

  it('an image downloads as .png, opens in a new window and previews', () => {
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    renderFlow(nodeTypes, [outputNode('o1', { receivedImageUrl: 'data:image/png;base64,AAAA', mediaType: 'image' })]);
    fireEvent.click(screen.getByText('打开'));
    expect(open).toHaveBeenCalledWith('data:image/png;base64,AAAA', '_blank', 'noopener');
    fireEvent.click(screen.getByAltText('输出结果'));
    expect(screen.getByAltText('预览')).toBeTruthy();
    const previewButtons = screen.getByTestId('media-preview');
    fireEvent.click(previewButtons.querySelectorAll('button')[1]);
    expect(clicks[0].download).toMatch(/^output_\d+\.png$/);
    fireEvent.click(screen.getByTestId('media-preview'));
    expect(screen.queryByTestId('media-preview')).toBeNull();
  });

  it('refuses to open or download a URL of another scheme', () => {
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    renderFlow(nodeTypes, [outputNode('o1', { receivedImageUrl: 'javascript:alert(1)', mediaType: 'image' })]);
    fireEvent.click(screen.getByText('打开'));
    fireEvent.click(screen.getByText('下载'));
    expect(open).not.toHaveBeenCalled();
    expect(clicks).toEqual([]);
  });

  it('collapses to its header and expands again; close deletes and publishes', () => {
    renderFlow(nodeTypes, [outputNode('o1', { receivedImageUrl: 'https://x.test/a.png', mediaType: 'image' })]);
    fireEvent.click(screen.getByText('−'));
    expect(nodeData('o1')?.isExpanded).toBe(false);
    expect(screen.queryByAltText('输出结果')).toBeNull();
    fireEvent.click(screen.getByText('+'));
    expect(screen.getByAltText('输出结果')).toBeTruthy();
    const deleted = vi.fn();
    const unsubscribe = eventBus.subscribe('node:deleted', deleted);
    fireEvent.click(screen.getByTitle('关闭节点'));
    unsubscribe();
    expect(useCanvasStore.getState().nodes).toEqual([]);
    expect(deleted).toHaveBeenCalledWith({ nodeId: 'o1' });
  });

  it('has the two input handles and no output', () => {
    const { container } = renderFlow(nodeTypes, [outputNode('o1')]);
    const handles = [...container.querySelectorAll('.react-flow__handle')];
    expect(handles.map((handle) => [handle.getAttribute('data-handleid'), handle.getAttribute('title'), handle.classList.contains('target')])).toEqual([
      ['image', '图片输入', true],
      ['video', '视频输入', true],
    ]);
  });
});
