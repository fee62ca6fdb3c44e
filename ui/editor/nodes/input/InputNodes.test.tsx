import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { eventBus } from '../../../base/eventBus';
import { useCanvasStore } from '../../../graph/canvasStore';
import type { GraphNode } from '../../../base/graphTypes';
import { nodeData, renderFlow } from '../../../test/flowTestHarness';
import { ImageInputNode } from './ImageInputNode';
import { TextInputNode } from './TextInputNode';
import { VideoInputNode } from './VideoInputNode';

const nodeTypes = { textInput: TextInputNode, imageInput: ImageInputNode, videoInput: VideoInputNode };
const node = (id: string, type: string, data: Record<string, unknown> = {}): GraphNode => ({ id, type, position: { x: 0, y: 0 }, data: { type, ...data } });

let clicks: Array<{ href: string; download: string }>;
let objectUrls = 0;
beforeEach(() => {
  localStorage.clear();
  clicks = [];
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    clicks.push({ href: this.href, download: this.download });
  });
  URL.createObjectURL = vi.fn(() => `blob:http://127.0.0.1/${++objectUrls}`);
});
afterEach(cleanup);

function choose(input: HTMLElement, file: File | null) {
  Object.defineProperty(input, 'files', { value: file ? [file] : [], configurable: true });
  fireEvent.change(input);
}

describe('TextInputNode', () => {
  it('writes text and variable name; shows the default name when empty', () => {
    renderFlow(nodeTypes, [node('t1', 'textInput', { variableName: 'caption' })]);
    expect(screen.getByText('变量: caption')).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText('text_output'), { target: { value: '' } });
    expect(nodeData('t1')?.variableName).toBe('');
    expect(screen.getByText('变量: text_output')).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText('输入文本内容...'), { target: { value: 'hello' } });
    expect(nodeData('t1')).toEqual({ type: 'textInput', variableName: '', text: 'hello' });
    expect(screen.getByText('5 字符')).toBeTruthy();
  });

  it('copies its text; a refused clipboard is ignored', () => {
    const writeText = vi.fn(() => Promise.reject(new Error('denied')));
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    renderFlow(nodeTypes, [node('t1', 'textInput', { text: 'copy me' })]);
    fireEvent.click(screen.getByTitle('复制文本'));
    expect(writeText).toHaveBeenCalledWith('copy me');
  });

  it('hides its output handle with the body when collapsed; the header toggles too', () => {
    const { container } = renderFlow(nodeTypes, [node('t1', 'textInput')]);
    expect(container.querySelectorAll('.react-flow__handle.source').length).toBe(1);
    fireEvent.click(screen.getByTitle('收起'));
    expect(nodeData('t1')?.isExpanded).toBe(false);
    expect(container.querySelectorAll('.react-flow__handle').length).toBe(0);
    expect(screen.queryByPlaceholderText('输入文本内容...')).toBeNull();
    fireEvent.click(screen.getByTestId('text-input-header'));
    expect(nodeData('t1')?.isExpanded).toBe(true);
    expect(container.querySelectorAll('.react-flow__handle.source').length).toBe(1);
  });

  it('applies an optimised text to text alone', () => {
    vi.useFakeTimers();
    try {
      renderFlow(nodeTypes, [node('t1', 'textInput', { text: 'a wooden chair' })]);
      fireEvent.click(screen.getByTitle('优化提示词'));
      act(() => vi.advanceTimersByTime(500));
      const optimized = screen.getByTestId('optimizer-after').textContent;
      fireEvent.click(screen.getByText('应用优化'));
      expect(nodeData('t1')).toEqual({ type: 'textInput', text: optimized });
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('ImageInputNode', () => {
  it('a chosen file becomes an object URL written with its name in one update; the size follows the load', () => {
    renderFlow(nodeTypes, [node('i1', 'imageInput')]);
    expect(screen.getByText('点击上传图片')).toBeTruthy();
    const writes: unknown[] = [];
    const unsubscribe = useCanvasStore.subscribe((state, previous) => {
      if (state.nodes !== previous.nodes) writes.push({ ...state.nodes[0].data });
    });
    choose(screen.getByTestId('image-file-input'), new File(['x'], 'cat.png', { type: 'image/png' }));
    unsubscribe();
    expect(writes).toEqual([{ type: 'imageInput', imageUrl: expect.stringMatching(/^blob:http:\/\/127\.0\.0\.1\/\d+$/), fileName: 'cat.png' }]);
    expect(screen.getByTestId('image-loading')).toBeTruthy();
    const image = screen.getByAltText('输入图片') as HTMLImageElement;
    Object.defineProperty(image, 'naturalWidth', { value: 640 });
    Object.defineProperty(image, 'naturalHeight', { value: 480 });
    fireEvent.load(image);
    expect(nodeData('i1')).toMatchObject({ fileName: 'cat.png', width: 640, height: 480 });
    expect(screen.queryByTestId('image-loading')).toBeNull();
    expect(screen.getByTestId('image-size').textContent).toBe('640 × 480');
    expect(screen.getByTitle('cat.png')).toBeTruthy();
    expect(screen.getByText('更换图片')).toBeTruthy();
  });

  it('closing the chooser without a file changes nothing', () => {
    renderFlow(nodeTypes, [node('i1', 'imageInput')]);
    const before = useCanvasStore.getState().nodes;
    choose(screen.getByTestId('image-file-input'), null);
    expect(useCanvasStore.getState().nodes).toBe(before);
  });

  it('previews and downloads under the file name, else image.png', () => {
    renderFlow(nodeTypes, [node('i1', 'imageInput', { imageUrl: 'blob:http://127.0.0.1/a', fileName: 'shot.jpg' }), node('i2', 'imageInput', { imageUrl: 'blob:http://127.0.0.1/b' })]);
    for (const image of screen.getAllByAltText('输入图片')) fireEvent.load(image);
    const [first, second] = screen.getAllByTitle('预览');
    fireEvent.click(first);
    expect(screen.getByAltText('预览图片').getAttribute('src')).toBe('blob:http://127.0.0.1/a');
    fireEvent.click(screen.getByText('下载'));
    fireEvent.click(screen.getByText('关闭'));
    fireEvent.click(second);
    fireEvent.click(screen.getByText('下载'));
    expect(clicks.map((click) => click.download)).toEqual(['shot.jpg', 'image.png']);
  });

  it('deleting publishes node:deleted and removes links', () => {
    renderFlow(nodeTypes, [node('i1', 'imageInput'), node('t1', 'textInput')], [{ id: 'e', source: 'i1', target: 't1' }]);
    const deleted = vi.fn();
    const unsubscribe = eventBus.subscribe('node:deleted', deleted);
    fireEvent.click(screen.getByTitle('关闭节点'));
    unsubscribe();
    expect(useCanvasStore.getState().edges).toEqual([]);
    expect(deleted).toHaveBeenCalledWith({ nodeId: 'i1' });
  });
});

describe('VideoInputNode', () => {
  it('a chosen video is written with its name; the preview downloads as video.mp4 without a name', () => {
    renderFlow(nodeTypes, [node('v1', 'videoInput')]);
    choose(screen.getByTestId('video-file-input'), new File(['x'], 'clip.webm', { type: 'video/webm' }));
    expect(nodeData('v1')).toEqual({ type: 'videoInput', videoUrl: expect.stringMatching(/^blob:/), fileName: 'clip.webm' });
    act(() => useCanvasStore.getState().updateNodeData('v1', { fileName: '' }));
    fireEvent.click(screen.getByTitle('预览'));
    const previewVideo = screen.getByTestId('media-preview').querySelector('video')!;
    expect(previewVideo.controls).toBe(true);
    fireEvent.click(screen.getByText('下载'));
    expect(clicks.map((click) => click.download)).toEqual(['video.mp4']);
  });

  it('a click on the video starts or pauses playback', () => {
    renderFlow(nodeTypes, [node('v1', 'videoInput', { videoUrl: 'blob:http://127.0.0.1/v', fileName: 'a.mp4' })]);
    const video = screen.getByTestId('video-input-node').querySelector('video')!;
    let paused = true;
    Object.defineProperty(video, 'paused', { get: () => paused });
    const play = vi.fn(() => {
      paused = false;
      return Promise.resolve();
    });
    const pause = vi.fn(() => {
      paused = true;
    });
    video.play = play;
    video.pause = pause;
    fireEvent.click(video);
    fireEvent.click(video);
    expect(play).toHaveBeenCalledTimes(1);
    expect(pause).toHaveBeenCalledTimes(1);
  });
});
