import { chooseIn } from '../../../test/selectTesting';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useApiConfigStore } from '../../../generation/stores/apiConfigStore';
import { setDefaultTtsApiKey } from '../../../generation/clients/minimax/speech';
import { busTopics, eventBus } from '../../../base/eventBus';
import { installTestStorageKey, removeTestStorageKey } from '../../../test/testKey';
import { useCanvasStore } from '../../../graph/canvasStore';
import { StoreNode } from '../../../test/nodeTestHarness';
import type { GraphEdge, GraphNode } from '../../../base/graphTypes';
import { AudioGenNode } from './AudioGenNode';
import { CHINESE_SAMPLE, ENGLISH_SAMPLE } from './speechSettings';

const KEY = 'user-minimax-speech-key';
const node = (id: string, type: string, data: Record<string, unknown> = {}): GraphNode => ({ id, type, position: { x: 0, y: 0 }, data: { type, ...data } });
const data = () => useCanvasStore.getState().nodes.find((n) => n.id === 'a')!.data as Record<string, any>;
const sent = (fetch: ReturnType<typeof vi.fn>, call = 0) => JSON.parse(String((fetch.mock.calls[call] as unknown as [string, RequestInit])[1].body));

function show(nodes: GraphNode[] = [node('a', 'audioGen')], edges: GraphEdge[] = []) {
  useCanvasStore.setState({ nodes, edges });
  return render(<StoreNode id="a" view={AudioGenNode as never} />);
}

function stubSpeech(reply: unknown = { id: 'tr', data: { audio_url: 'https://a/speech.mp3' }, base_resp: { status_code: 0, status_msg: 'success' } }) {
  const fetch = vi.fn(async () => new Response(JSON.stringify(reply), { status: 200 }));
  vi.stubGlobal('fetch', fetch);
  return fetch;
}

beforeEach(() => {
  installTestStorageKey();
  for (const level of ['info', 'warn', 'log', 'error'] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
  useApiConfigStore.setState({ configs: {} });
  useApiConfigStore.getState().setAPIKey('minimax', KEY);
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  setDefaultTtsApiKey('minimax', '');
  removeTestStorageKey();
  localStorage.clear();
});

describe('speech node', () => {
  it('speaks typed text with the sliders and format; stores the result and publishes node:executed', async () => {
    const fetch = stubSpeech();
    const executed = vi.fn();
    const off = eventBus.subscribe(busTopics.nodeExecuted, executed);
    show();
    fireEvent.change(screen.getByTestId('speech-text'), { target: { value: '你好世界' } });
    fireEvent.change(screen.getByTestId('speech-speed'), { target: { value: '1.5' } });
    fireEvent.change(screen.getByTestId('speech-pitch'), { target: { value: '0.8' } });
    chooseIn(screen.getByTestId('speech-format'), 'wav');
    expect(data().params).toMatchObject({ text: '你好世界', speed: 1.5, pitch: 0.8, audioFormat: 'wav', volume: 50, modelId: 'speech-2.8-hd' });
    expect(screen.getByText('1.5x')).toBeTruthy();
    fireEvent.click(screen.getByTestId('speech-generate'));
    await waitFor(() => expect(screen.getByTestId('speech-player').getAttribute('src')).toBe('https://a/speech.mp3'));
    const [, init] = fetch.mock.calls[0] as unknown as [string, RequestInit];
    expect((init.headers as Record<string, string>).Authorization).toBe(`Bearer ${KEY}`);
    expect(sent(fetch)).toEqual({
      model: 'speech-2.8-hd', text: '你好世界', stream: false, voice_setting: { voice_id: 'female-tianmei', speed: 1.5, vol: 1, pitch: -4 },
      audio_setting: { sample_rate: 32000, format: 'wav', channel: 1 },
    });
    expect(data()).toMatchObject({ audioUrl: 'https://a/speech.mp3', task: { resultUrl: 'https://a/speech.mp3', status: 'completed' } });
    expect(executed).toHaveBeenCalledWith({ nodeId: 'a', result: { audioUrl: 'https://a/speech.mp3' } });
    off?.();
  });

  it('"试听" with John sends the English sample at fixed settings, whatever the sliders show', async () => {
    const fetch = stubSpeech();
    show([node('a', 'audioGen', { params: { speed: 2, pitch: 0.5, volume: 10, audioFormat: 'pcm' } })]);
    chooseIn(screen.getByTestId('speech-voice'), 'male-john');
    expect(screen.getByRole('option', { name: 'John (英文) - 男' })).toBeTruthy();
    fireEvent.click(screen.getByTitle('试听当前声音'));
    await screen.findByTestId('speech-sample');
    expect(sent(fetch)).toEqual({
      model: 'speech-2.8-hd', text: ENGLISH_SAMPLE, stream: false, voice_setting: { voice_id: 'male-john', speed: 1, vol: 1, pitch: 0 },
      audio_setting: { sample_rate: 32000, format: 'mp3', channel: 1 },
    });
    fireEvent.ended(screen.getByTestId('speech-sample'));
    expect(screen.queryByTestId('speech-sample')).toBeNull();
    expect(data().audioUrl).toBeUndefined();
  });

  it('a linked prompt is shown read-only and sent; an edit of the prompt node follows', async () => {
    const fetch = stubSpeech();
    show([node('a', 'audioGen', { params: { text: 'typed' } }), node('p', 'prompt', { prompt: 'first words' })], [{ id: 'e', source: 'p', target: 'a', targetHandle: 'text' }]);
    expect(screen.getByTestId('speech-binding').textContent).toBe('✓ 已连接文本');
    const area = screen.getByTestId('speech-text') as HTMLTextAreaElement;
    expect(area.readOnly).toBe(true);
    expect(area.value).toBe('first words');
    act(() => useCanvasStore.getState().updateNodeData('p', { prompt: 'second words' }));
    expect(area.value).toBe('second words');
    fireEvent.click(screen.getByTestId('speech-generate'));
    await waitFor(() => expect(fetch).toHaveBeenCalled());
    expect(sent(fetch).text).toBe('second words');
  });

  it.each([
    ['spaces only', { text: '   ' }, true, '请输入要转换的文本'],
    ['no key and no default', { text: 'hi' }, false, 'API Key 未配置'],
  ])('%s: an error and no request', async (_name, params, withKey, error) => {
    if (!withKey) useApiConfigStore.setState({ configs: {} });
    const fetch = stubSpeech();
    show([node('a', 'audioGen', { params })]);
    fireEvent.click(screen.getByTestId('speech-generate'));
    expect((await screen.findByRole('alert')).textContent).toBe(error);
    fireEvent.click(screen.getByTitle('试听当前声音'));
    if (!withKey) expect((await screen.findByRole('alert')).textContent).toBe('API Key 未配置');
    if (!withKey) expect(fetch).not.toHaveBeenCalled();
  });

  it('without a user key the installation default is sent', async () => {
    useApiConfigStore.setState({ configs: {} });
    setDefaultTtsApiKey('minimax', 'installation-default');
    const fetch = stubSpeech();
    show([node('a', 'audioGen', { params: { voiceId: 'female-yujie' } })]);
    fireEvent.click(screen.getByTitle('试听当前声音'));
    await screen.findByTestId('speech-sample');
    expect(((fetch.mock.calls[0] as unknown as [string, RequestInit])[1].headers as Record<string, string>).Authorization).toBe('Bearer installation-default');
    expect(sent(fetch).text).toBe(CHINESE_SAMPLE);
  });

  it('a service refusal shows its text and leaves the stored audio as it was', async () => {
    stubSpeech({ base_resp: { status_code: 1004, status_msg: 'login fail' } });
    show([node('a', 'audioGen', { params: { text: 'hi' }, audioUrl: 'https://a/old.mp3' })]);
    fireEvent.click(screen.getByTestId('speech-generate'));
    expect((await screen.findByRole('alert')).textContent).toBe('API 错误: login fail (代码: 1004)');
    expect(data().audioUrl).toBe('https://a/old.mp3');
    expect(data().task).toBeUndefined();
  });

  it('the collapse button folds the view without storing it', () => {
    show();
    fireEvent.click(screen.getByTestId('node-collapse'));
    expect(screen.queryByTestId('speech-generate')).toBeNull();
    expect(data().isExpanded).toBeUndefined();
  });
});
