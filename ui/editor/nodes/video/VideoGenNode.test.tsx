import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useApiConfigStore } from '../../../generation/stores/apiConfigStore';
import { installTestStorageKey, removeTestStorageKey } from '../../../test/testKey';
import { useCanvasStore } from '../../../graph/canvasStore';
import * as binding from '../../../graph/promptBinding';
import type { GraphNode } from '../../../base/graphTypes';
import { StoreNode } from '../../../test/nodeTestHarness';
import { chooseIn, reachFor } from '../../../test/selectTesting';
import { VideoGenNode } from './VideoGenNode';

const toolbarNode = (): GraphNode => ({
  id: 'v',
  type: 'videoGen',
  position: { x: 0, y: 0 },
  data: { type: 'videoGen', params: { modelProvider: 'doubao', duration: '5', resolution: '16:9', prompt: '' }, isExpanded: true },
});
const params = () => useCanvasStore.getState().nodes.find((n) => n.id === 'v')!.data.params as Record<string, unknown>;
const setTask = (task: Record<string, unknown>) => act(() => useCanvasStore.getState().updateNodeData('v', { task }));
const logs: string[] = [];

function show(nodes: GraphNode[] = [toolbarNode()]) {
  useCanvasStore.setState({ nodes, edges: [] });
  return render(<StoreNode id="v" view={VideoGenNode} />);
}

beforeEach(() => {
  installTestStorageKey();
  useApiConfigStore.setState({ configs: {} });
  logs.length = 0;
  vi.spyOn(console, 'log').mockImplementation((...args) => void logs.push(args.join(' ')));
  for (const level of ['info', 'warn'] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
});

afterEach(() => {
  cleanup();
  removeTestStorageKey();
  localStorage.clear();
});

const key = '0b3c5d7e-1f2a-4b6c-8d9e-0a1b2c3d4e5f';
function withDoubaoKey() {
  useApiConfigStore.getState().setAPIKey('doubao', key);
  useApiConfigStore.getState().setProviderEnabled('doubao', true);
}

describe('video generation node', () => {
  it('a toolbar node shows Seedance 1.5 pro, 5 s, 24 fps and asks for a resolution; the first edit stores the defaults with the change', () => {
    withDoubaoKey();
    show();
    expect((screen.getByTestId('model-menu') as HTMLSelectElement).value).toBe('doubao-seedance-1-5-pro-251215');
    expect((screen.getByTestId('duration-menu') as HTMLSelectElement).value).toBe('5');
    expect((screen.getByTestId('fps-menu') as HTMLSelectElement).value).toBe('24');
    const resolution = screen.getByTestId('resolution-menu') as HTMLSelectElement;
    // No entry of the list is selected: the menu shows its request for one, which cannot be chosen.
    expect(resolution.value).toBe('16:9');
    expect(resolution.selectedOptions[0].textContent).toBe('选择分辨率');
    expect(reachFor(resolution).filter((option) => !option.hidden).map((option) => option.textContent)).toEqual(['540p', '720p', '1080p']);
    chooseIn(screen.getByTestId('fps-menu'), '30');
    chooseIn(screen.getByTestId('duration-menu'), '10');
    expect(params()).toEqual({
      modelProvider: 'doubao',
      modelId: 'doubao-seedance-1-5-pro-251215',
      generationMode: 'text_to_video',
      duration: 10,
      fps: 30,
      resolution: '16:9',
      seed: -1,
      prompt: '',
      negativePrompt: '',
    });
    expect(reachFor(screen.getByTestId('mode-menu')).map((o) => o.textContent)).toEqual(['文生视频', '图生视频', '首尾帧', '视频生视频']);
  });

  it('the sound switch shows for Seedance 1.5 pro only and another model keeps the stored choice', () => {
    withDoubaoKey();
    show();
    fireEvent.click(screen.getByRole('switch'));
    expect(params().generateAudio).toBe(true);
    const other = reachFor(screen.getByTestId('model-menu')).map((o) => o.value).find((v) => v !== 'doubao-seedance-1-5-pro-251215')!;
    chooseIn(screen.getByTestId('model-menu'), other);
    expect(screen.queryByTestId('sound-switch')).toBeNull();
    expect(params()).toMatchObject({ modelId: other, generateAudio: true });
  });

  it('with no key every model reads "(请先配置API Key)" and the button is disabled', () => {
    show();
    const options = reachFor(screen.getByTestId('model-menu'));
    expect(options.every((o) => o.textContent!.endsWith(' (请先配置API Key)'))).toBe(true);
    const button = screen.getByTestId('run-button') as HTMLButtonElement;
    expect([button.textContent, button.disabled]).toEqual(['请先配置API Key', true]);
  });

  it('the run button stores the shown parameters and asks for the run', () => {
    withDoubaoKey();
    show();
    const seen: unknown[] = [];
    const listener = (event: Event) => seen.push([(event as CustomEvent).detail, params().modelId]);
    window.addEventListener('execute-node', listener);
    fireEvent.click(screen.getByTestId('run-button'));
    window.removeEventListener('execute-node', listener);
    expect(seen).toEqual([[{ nodeId: 'v' }, 'doubao-seedance-1-5-pro-251215']]);
  });

  it('shows progress, then plays the result; closing the viewer keeps the player; the next result shows it again', () => {
    withDoubaoKey();
    show();
    setTask({ status: 'processing', progress: 40 });
    expect(screen.getByTestId('run-button').textContent).toBe('生成中 40%');
    expect(screen.queryByTestId('viewer-video')).toBeNull();
    setTask({ status: 'completed', progress: 100, resultUrl: 'https://cdn.example/a.mp4' });
    expect(screen.getByTestId('node-video').getAttribute('src')).toBe('https://cdn.example/a.mp4');
    expect(screen.getByTestId('viewer-video')).toBeTruthy();
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByTestId('viewer-video')).toBeNull();
    expect(screen.getByTestId('node-video')).toBeTruthy();
    setTask({ status: 'completed', progress: 100, resultUrl: 'https://cdn.example/b.mp4' });
    expect(screen.getByTestId('viewer-video').getAttribute('src')).toBe('https://cdn.example/b.mp4');
    setTask({ status: 'failed', progress: 100, resultUrl: '', error: 'x' });
    expect(screen.getByTestId('result-box').textContent).toContain('暂无视频');
    expect(screen.getByTestId('run-button').textContent).toBe('开始生成');
  });

  it('a binding check that throws leaves the badge at "连接提示词"', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(binding, 'validateNodeBinding').mockImplementation(() => {
      throw new Error('坏了');
    });
    show();
    expect(screen.getByTestId('prompt-badge').textContent).toBe('连接提示词');
  });

  it('logs its models without any credential', () => {
    withDoubaoKey();
    show();
    expect(logs.some((line) => line.startsWith('[VideoGenNode]'))).toBe(true);
    expect(logs.some((line) => line.includes(key))).toBe(false);
  });
});
