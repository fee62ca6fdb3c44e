import 'fake-indexeddb/auto';
import { chooseIn } from '../../../test/selectTesting';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';

vi.mock('../../../base/dialog', () => ({ message: vi.fn(async () => undefined) }));

import { useUnifiedConfigStore } from '../../../generation/stores/unifiedStore';
import { message } from '../../../base/dialog';
import { useFileStore } from '../../../storage/fileStore';
import { useCanvasStore } from '../../../graph/canvasStore';
import { StoreNode } from '../../../test/nodeTestHarness';
import type { GraphEdge, GraphNode } from '../../../base/graphTypes';
import { linkedPromptOf } from './linkedPrompt';
import { storePicture } from '../../../storage/pictureStore';
import { SeedreamNode } from './SeedreamNode';
import { DEFAULT_NEGATIVE_PROMPT } from './seedreamSettings';

const KEY = 'seedream-view-key';
const node = (id: string, type: string, data: Record<string, unknown> = {}): GraphNode => ({ id, type, position: { x: 0, y: 0 }, data: { type, ...data } });
const data = () => useCanvasStore.getState().nodes.find((n) => n.id === 's')!.data as Record<string, any>;
const png = (bytes: number, name = 'ref.png', type = 'image/png') => new File([new Uint8Array(bytes)], name, { type });

function show(nodes: GraphNode[] = [node('s', 'seedream', { params: { modelProvider: 'seedream', aspectRatio: '1:1', prompt: '' } })], edges: GraphEdge[] = []) {
  useCanvasStore.setState({ nodes, edges });
  return render(<StoreNode id="s" view={SeedreamNode as never} />);
}

function stubService(...answers: unknown[]) {
  const fetch = vi.fn(async () => new Response(JSON.stringify(answers.length > 1 ? answers.shift() : answers[0]), { status: 200 }));
  vi.stubGlobal('fetch', fetch);
  return fetch;
}

beforeEach(() => {
  // jsdom draws no pictures: an object URL only has to name the picture it stands for.
  vi.stubGlobal('URL', Object.assign(URL, { createObjectURL: vi.fn((blob: Blob) => `blob:picture-${blob.size}`), revokeObjectURL: vi.fn() }));
  for (const level of ['info', 'warn', 'log', 'error'] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
  useUnifiedConfigStore.getState().setAPIConfig('seedream', { apiKey: KEY });
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  localStorage.clear();
});

describe('Seedream node', () => {
  it('a toolbar node shows "文生图" and runs it with an empty prompt and the default negative prompt', async () => {
    const fetch = stubService({ data: [{ url: 'https://img/1.png' }] });
    show();
    expect(screen.getByRole('button', { name: /文生图/ }).getAttribute('aria-pressed')).toBe('true');
    expect(screen.getByTestId('seedream-mode-description').textContent).toBe('通过文本提示词生成图像');
    expect(screen.getByText('💡 请连接提示词节点')).toBeTruthy();
    fireEvent.click(screen.getByTestId('seedream-run'));
    await waitFor(() => expect(data().task?.status).toBe('completed'));
    const [url, init] = fetch.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toMatch(/\/images\/generations$/);
    expect((init.headers as Record<string, string>).Authorization).toBe(`Bearer ${KEY}`);
    // ARK's image API takes no negative prompt, steps or CFG strength: they are not sent.
    const sent = JSON.parse(String(init.body));
    expect(sent).toEqual({ model: 'doubao-seedream-5-0-260128', prompt: '', size: '2048x2048', watermark: true, sequential_image_generation: 'disabled', response_format: 'url' });
    expect(JSON.stringify(sent)).not.toContain(DEFAULT_NEGATIVE_PROMPT);
    expect(data().task).toMatchObject({ status: 'completed', progress: 100, resultUrl: 'https://img/1.png', resultUrls: ['https://img/1.png'], seed: 0, generationTime: expect.any(Number) });
    expect(screen.getByAltText('生成结果').closest('a')!.getAttribute('download')).toMatch(/^seedream_\d+\.png$/);
  });

  it('without a key the run fails at once with the key message', async () => {
    useUnifiedConfigStore.getState().setAPIConfig('seedream', { apiKey: '' });
    const fetch = stubService({});
    show();
    fireEvent.click(screen.getByTestId('seedream-run'));
    await screen.findByText('请先配置Seedream API密钥（在设置面板中添加）');
    expect(data().task).toEqual({ id: '', status: 'failed', progress: 0, error: '请先配置Seedream API密钥（在设置面板中添加）' });
    expect(fetch).not.toHaveBeenCalled();
  });

  it('a linked prompt is shown and sent; an edit made during the run stays', async () => {
    let answer!: (value: Response) => void;
    const fetch = vi.fn(() => new Promise<Response>((resolve) => (answer = resolve)));
    vi.stubGlobal('fetch', fetch);
    show([node('s', 'seedream'), node('p', 'prompt', { prompt: 'a red fox', negativePrompt: 'blur' })], [{ id: 'e', source: 'p', target: 's', sourceHandle: 'prompt', targetHandle: 'referenceImage' }]);
    expect(screen.getByTestId('seedream-linked-prompt').textContent).toContain('a red fox');
    expect(screen.getByText('反面: blur')).toBeTruthy();
    fireEvent.click(screen.getByTestId('seedream-run'));
    await waitFor(() => expect(fetch).toHaveBeenCalled());
    expect((screen.getByTestId('seedream-run') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(screen.getByTestId('seedream-steps'), { target: { value: '40' } });
    await act(async () => answer(new Response(JSON.stringify({ data: [{ url: 'https://img/1.png' }] }))));
    await waitFor(() => expect(data().task?.status).toBe('completed'));
    expect(JSON.parse(String((fetch.mock.calls[0] as unknown as [string, RequestInit])[1].body))).toMatchObject({ prompt: 'a red fox' });
    expect(data().params.steps).toBe(40);
  });

  it('the random seed button stores a seed and "固定"; clearing the field stores -1', () => {
    show();
    fireEvent.click(screen.getByTitle('随机生成'));
    expect(data().params.seedMode).toBe('fixed');
    expect(Number.isInteger(data().params.seed) && data().params.seed >= 0 && data().params.seed <= 2147483646).toBe(true);
    expect((screen.getByTestId('seedream-seed-mode') as HTMLSelectElement).value).toBe('fixed');
    fireEvent.change(screen.getByTestId('seedream-seed'), { target: { value: '' } });
    expect(data().params.seed).toBe(-1);
    expect((screen.getByTestId('seedream-seed') as HTMLInputElement).placeholder).toBe('随机');
  });

  it.each([
    ['the random button', (run: () => void) => { fireEvent.click(screen.getByTitle('随机生成')); run(); }, 'seed'],
    ['a typed seed', (run: () => void) => { fireEvent.change(screen.getByTestId('seedream-seed'), { target: { value: '42' } }); run(); }, 42],
    ['"随机" chosen after a fixed seed', (run: () => void) => {
      fireEvent.change(screen.getByTestId('seedream-seed'), { target: { value: '42' } });
      chooseIn(screen.getByTestId('seedream-seed-mode'), 'random');
      run();
    }, -1],
  ])('%s decides the seed sent', async (_name, act, expected) => {
    const fetch = stubService({ data: [{ url: 'https://img/1.png' }] });
    show();
    act(() => fireEvent.click(screen.getByTestId('seedream-run')));
    await waitFor(() => expect(fetch).toHaveBeenCalled());
    // A random seed is left to the service: no seed is sent.
    const sentSeed = JSON.parse(String((fetch.mock.calls[0] as unknown as [string, RequestInit])[1].body)).seed;
    expect(sentSeed).toBe(expected === 'seed' ? data().params.seed : expected === -1 ? undefined : expected);
    if (expected !== -1) expect(data().params.seedMode).toBe('fixed');
  });

  it('config edits keep earlier ones; the default size selects no entry of the list', () => {
    show();
    const size = screen.getByTestId('seedream-size') as HTMLSelectElement;
    expect([size.value, size.selectedOptions[0].textContent, size.selectedOptions[0].hidden]).toEqual(['2048x2048', '选择尺寸', true]);
    chooseIn(screen.getByTestId('seedream-ratio'), '16:9');
    fireEvent.click(screen.getByLabelText('添加水印'));
    expect(data().config).toEqual({ modelProvider: 'doubao', size: '2048x2048', aspectRatio: '16:9', watermark: false });
  });

  it('reference pictures: one in the single mode, five more in the multi mode, hidden but still sent in text to image', async () => {
    const fetch = stubService({ data: [{ url: 'https://img/1.png' }] });
    show();
    fireEvent.click(screen.getByRole('button', { name: /图生图/ }));
    expect(data().genMode).toBe('single_image_to_image');
    expect(data().params.mode).toBe('single_image_to_image');
    fireEvent.change(screen.getByTestId('image-upload-input'), { target: { files: [png(10)] } });
    await screen.findByAltText('参考1');
    expect(screen.queryByTestId('image-upload-input')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: /多图融合/ }));
    expect(screen.getByText('参考图像 (1/6)')).toBeTruthy();
    expect(screen.getAllByTestId('reference-slot')).toHaveLength(5);
    fireEvent.change(screen.getByTestId('reference-slot-input'), { target: { files: [png(20)] } });
    expect((await screen.findByAltText('参考2')).getAttribute('src')).toBe('blob:picture-20');
    // The node keeps only each picture's key; the bytes are in the picture store.
    expect(data().params.referenceImages.map((picture: Record<string, unknown>) => Object.keys(picture).sort())).toEqual([
      ['id', 'pictureKey'],
      ['id', 'pictureKey'],
    ]);
    fireEvent.click(screen.getByRole('button', { name: /文生图/ }));
    expect(screen.queryByTestId('seedream-references')).toBeNull();
    fireEvent.click(screen.getByTestId('seedream-run'));
    await waitFor(() => expect(fetch).toHaveBeenCalled());
    const body = JSON.parse(String((fetch.mock.calls[0] as unknown as [string, RequestInit])[1].body));
    expect(body.image).toHaveLength(2);
    expect(body.image[0]).toMatch(/^data:image\/png;base64,/);
  });

  it.each([
    ['a file that is not a picture', png(10, 'notes.txt', 'text/plain'), '请上传图片文件'],
    ['a picture over the size limit', png(10 * 1024 * 1024 + 1), '图片大小不能超过10MB'],
  ])('refuses %s on both roads', async (_name, file, text) => {
    show();
    fireEvent.click(screen.getByRole('button', { name: /图生图/ }));
    fireEvent.change(screen.getByTestId('image-upload-input'), { target: { files: [file] } });
    expect((await screen.findByRole('alert')).textContent).toBe(text);
    fireEvent.click(screen.getByRole('button', { name: /多图融合/ }));
    fireEvent.change(screen.getByTestId('reference-slot-input'), { target: { files: [file] } });
    expect((await screen.findByRole('alert')).textContent).toBe(text);
    expect(data().params.referenceImages).toEqual([]);
  });

  it('a picture no longer kept reads as missing and stops the run; one stored as a data URL still shows and is sent', async () => {
    const fetch = stubService({ data: [{ url: 'https://img/1.png' }] });
    const kept = await storePicture(new Blob([new Uint8Array(30)], { type: 'image/png' }));
    const pictures = [
      { id: 'img_1', pictureKey: kept },
      { id: 'img_2', url: 'data:image/png;base64,AAAA' },
      { id: 'img_3', pictureKey: 'gone' },
    ];
    show([node('s', 'seedream', { genMode: 'multi_image_to_image', params: { referenceImages: pictures } })]);
    expect((await screen.findByAltText('参考1')).getAttribute('src')).toBe('blob:picture-30');
    expect(screen.getByAltText('参考2').getAttribute('src')).toBe('data:image/png;base64,AAAA');
    expect((await screen.findByTestId('reference-missing')).textContent).toBe('图片缺失');
    fireEvent.click(screen.getByTestId('seedream-run'));
    await waitFor(() => expect(data().task).toMatchObject({ status: 'failed', error: '参考图3缺失，请移除后重新添加' }));
    expect(fetch).not.toHaveBeenCalled();

    fireEvent.click(screen.getAllByTitle('移除图片')[2]);
    fireEvent.click(screen.getByTestId('seedream-run'));
    await waitFor(() => expect(data().task?.status).toBe('completed'));
    const sent: string[] = JSON.parse(String((fetch.mock.calls[0] as unknown as [string, RequestInit])[1].body)).image;
    expect(sent.map((url) => url.slice(0, 22))).toEqual(['data:image/png;base64,', 'data:image/png;base64,']);
    expect(sent[1]).toBe('data:image/png;base64,AAAA');
  });

  it('several results show as a grid of downloads; saving reports how many were saved', async () => {
    const save = vi.spyOn(useFileStore.getState(), 'saveImageToLocalFolder')
      .mockResolvedValueOnce({ success: true, filePath: '/a' })
      .mockResolvedValueOnce({ success: false, error: '下载失败' });
    useFileStore.setState({ saveImageToLocalFolder: save });
    show([node('s', 'seedream', { task: { id: 't', status: 'completed', progress: 100, resultUrl: 'https://img/a.png', resultUrls: ['https://img/a.png', 'https://img/b.png'], seed: 7, generationTime: 2.25 } })]);
    expect(screen.getByText('生成结果 (2张)')).toBeTruthy();
    const links = [screen.getByAltText('生成结果 1'), screen.getByAltText('生成结果 2')].map((img) => img.closest('a')!.getAttribute('download'));
    expect(links[0]).toMatch(/^seedream_\d+_0\.png$/);
    expect(links[1]).toMatch(/^seedream_\d+_1\.png$/);
    expect(screen.getByTestId('seedream-figures').textContent).toBe('生成耗时: 2.3s | 种子: 7');
    fireEvent.click(screen.getByText('保存到本地'));
    await waitFor(() => expect(message).toHaveBeenCalledWith('保存完成: 1/2 张图片'));
    expect(save.mock.calls.map(([url, name]) => [url, /^seedream_\d+_\d\.png$/.test(name!) && name!.slice(-6)])).toEqual([
      ['https://img/a.png', '_0.png'],
      ['https://img/b.png', '_1.png'],
    ]);
  });

  it('a result of no time and seed 0 shows no figures; an unsafe address is no link', () => {
    show([node('s', 'seedream', { task: { id: 't', status: 'completed', resultUrl: 'javascript:alert(1)', resultUrls: [], seed: 0, generationTime: 0 } })]);
    expect(screen.queryByTestId('seedream-figures')).toBeNull();
    expect(document.querySelector('a[href^="javascript"]')).toBeNull();
  });

  it('the header toggles the body and the delete button removes the node', () => {
    show();
    fireEvent.click(screen.getByTestId('seedream-header'));
    expect(data().isExpanded).toBe(false);
    expect(screen.queryByTestId('seedream-run')).toBeNull();
    fireEvent.click(screen.getByTitle('删除节点'));
    expect(useCanvasStore.getState().nodes).toHaveLength(0);
  });
});

describe('linked prompt', () => {
  const nodes = [node('s', 'seedream'), node('p', 'prompt', { prompt: 'fox' }), node('t', 'textInput', { text: 'not a prompt' })];
  it.each([
    ['into the prompt handle', { targetHandle: 'prompt' }, 'fox'],
    ['from the prompt handle into the picture handle', { sourceHandle: 'prompt', targetHandle: 'referenceImage' }, 'fox'],
    ['with no handle at all', {}, 'fox'],
    ['into the picture handle from another handle', { sourceHandle: 'out', targetHandle: 'referenceImage' }, ''],
  ])('a link %s', (_name, handles, prompt) => {
    expect(linkedPromptOf('s', nodes, [{ id: 'e', source: 'p', target: 's', ...handles }]).prompt).toBe(prompt);
  });

  it('a text node is not a prompt node', () => {
    expect(linkedPromptOf('s', nodes, [{ id: 'e', source: 't', target: 's', targetHandle: 'prompt' }])).toEqual({ prompt: '', negativePrompt: '' });
  });
});
