// @vitest-environment node
// The ARK clients against the strict ARK fake, through a stand-in of the host's proxy command.
// Protocol: "图片生成 API" (docs/82379/1541523) and "创建视频生成任务" (docs/82379/1520757), read 2026-12-18.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../../base/bridge', () => ({ invoke: vi.fn(), isHostAvailable: vi.fn(() => true) }));

import { invoke, isHostAvailable } from '../../../base/bridge';
import type { Fakes } from '../../../../tests/fakes/index.mjs';
import { volcengineTestbed } from '../../../test/volcengineHostDouble';
import { DoubaoGenerator } from './doubaoGenerator';
import { DoubaoVideoAdapter } from './doubaoVideoAdapter';
import { NO_ARK_CREDENTIAL, arkRequest } from './arkRequest';
import { fitSize, sizeForRatio } from './arkImageRequest';
import { NEEDS_HOST } from './volcengineHost';

const ENDPOINT = 'ep-20250101000000-abcde';
const testbed = volcengineTestbed();
let fakes: Fakes;
let lines: string[];
beforeEach(() => {
  fakes = testbed.fakes();
  lines = testbed.lines();
});
afterEach(() => {
  vi.unstubAllGlobals();
});

const apiKey = () => fakes.credentials.ark.apiKey;
const pair = () => ({ accessKey: fakes.credentials.ark.accessKey, secretKey: fakes.credentials.ark.secretKey });
const submissions = (path: string) => fakes.requests({ service: 'ark', method: 'POST', path });
const images = '/api/v3/images/generations';
const tasks = '/api/v3/contents/generations/tasks';

describe('sizes', () => {
  it.each([
    ['1:1', '2048x2048'], ['16:9', '2560x1440'], ['9:16', '1440x2560'], ['4:3', '2304x1728'], ['21:9', '3024x1296'], ['5:4', '2K'], [undefined, '2K'],
  ])('ratio %s asks for %s', (ratio, size) => {
    expect(sizeForRatio(ratio)).toBe(size);
  });

  it.each([
    ['doubao-seedream-4-5-251128', '1920x1080', '2560x1440'],
    ['doubao-seedream-4-5-251128', '1024x1024', '1920x1920'],
    ['doubao-seedream-4-5-251128', '2048x2048', '2048x2048'],
    ['doubao-seedream-4-5-251128', '8192x8192', '4096x4096'],
    ['doubao-seedream-4-5-251128', '4K', '4K'],
    ['doubao-seedream-4-5-251128', '1K', '2K'],
    ['doubao-seedream-4-0-250828', '1920x1080', '1920x1080'],
    ['doubao-seedream-5-0-pro-260628', '4096x4096', '2150x2150'],
    ['doubao-seedream-5-0-pro-260628', '1.5K', '1.5K'],
    ['doubao-seedream-5-0-pro-260628', '4K', '2K'],
    [ENDPOINT, '1024x1024', '1024x1024'],
  ])('%s takes %s as %s', (model, size, fitted) => {
    expect(fitSize(model, size)).toBe(fitted);
  });
});

describe('images', () => {
  it.each([
    {
      name: 'text to image, ARK taking the model id itself',
      params: { prompt: 'a lighthouse', aspectRatio: '16:9', seed: 7 },
      model: undefined,
      body: { model: 'doubao-seedream-5-0-260128', prompt: 'a lighthouse', size: '2560x1440', seed: 7, sequential_image_generation: 'disabled', response_format: 'url' },
    },
    {
      name: 'one reference picture as a single image',
      params: { prompt: 'p', generationMode: 'image_to_image', referenceImage: 'data:image/png;base64,AAAA', modelId: 'doubao-seedream-4-0-250828', seed: -1 },
      model: undefined,
      body: { model: 'doubao-seedream-4-0-250828', prompt: 'p', size: '2K', image: 'data:image/png;base64,AAAA' },
    },
    {
      name: 'several reference pictures as a list, on the user\'s endpoint whatever model the node shows',
      params: { prompt: 'p', generationMode: 'reference', referenceImages: ['https://a/1.png', 'https://a/2.png'], modelId: 'doubao-seedream-5-0-260128' },
      model: ENDPOINT,
      body: { model: ENDPOINT, image: ['https://a/1.png', 'https://a/2.png'] },
    },
  ])('$name', async ({ params, model, body }) => {
    const result = await new DoubaoGenerator(apiKey(), model).generateImage(params);
    expect(result).toMatchObject({ status: 'completed', progress: 100, resultUrl: expect.stringMatching(/\/media\/image\.png$/) });
    const [sent] = submissions(images);
    expect(sent.json).toMatchObject(body);
    expect(sent.auth).toBe('bearer');
    if (params.seed === -1) expect(sent.json).not.toHaveProperty('seed');
  });

  it('Seedream 5.0 Pro gets a size of its own range and no group switch, which it does not take', async () => {
    const result = await new DoubaoGenerator(apiKey()).generateImage({ prompt: 'p', modelId: 'doubao-seedream-5-0-pro-260628', aspectRatio: '16:9' });
    expect(result).toMatchObject({ status: 'completed' });
    const [sent] = submissions(images);
    expect(sent.json).toEqual({ model: 'doubao-seedream-5-0-pro-260628', prompt: 'p', size: '2560x1440', response_format: 'url' });
  });

  it('a refusal shows the service\'s message and is not sent again', async () => {
    const result = await new DoubaoGenerator('0f8fad5b-0000-469f-a165-70867728950e').generateImage({ prompt: 'p' });
    expect(result.status).toBe('failed');
    expect(result.error).toMatch(/^请求失败 \(401\): The API key in the request is missing or invalid\./);
    expect(submissions(images)).toHaveLength(1);
  });

  it('a model ARK no longer lists fails naming it, and nothing is sent', async () => {
    const result = await new DoubaoGenerator(apiKey()).generateImage({ prompt: 'p', modelId: 'doubao-seedream-5-0' });
    expect(result).toMatchObject({ status: 'failed', error: '模型 doubao-seedream-5-0 已不在火山方舟的模型列表中，请改选 doubao-seedream-5-0-260128' });
    expect(fakes.requests({ service: 'ark' })).toHaveLength(0);
  });

  it('a busy service is asked again; the second answer counts', async () => {
    fakes.script({ service: 'ark', method: 'POST', path: images, status: 429, body: { error: { code: 'RateLimitExceeded', message: 'slow down' } } });
    expect(await new DoubaoGenerator(apiKey()).generateImage({ prompt: 'p' })).toMatchObject({ status: 'completed' });
    expect(submissions(images)).toHaveLength(2);
  });
});

describe('videos', () => {
  it('settings travel as top-level fields: the task read shows what arrived', async () => {
    const client = new DoubaoVideoAdapter(apiKey());
    const pending = await client.generateVideo({
      prompt: 'waves', duration: 10, resolution: '1080p', aspectRatio: '9:16', seed: 42, generateAudio: true, fps: 30,
    });
    expect(pending).toMatchObject({ status: 'pending', taskId: expect.stringMatching(/^cgt-/) });
    const [sent] = submissions(tasks);
    expect(sent.json).toEqual({
      model: 'doubao-seedance-1-5-pro-251215', content: [{ type: 'text', text: 'waves' }],
      resolution: '1080p', ratio: '9:16', duration: 10, seed: 42, watermark: true, generate_audio: true,
    });
    const read = await fetch(`${fakes.bases.arkApi}/contents/generations/tasks/${pending.taskId}`, { headers: { Authorization: `Bearer ${apiKey()}` } });
    expect(await read.json()).toMatchObject({ duration: 10, resolution: '1080p', ratio: '9:16', seed: 42, generate_audio: true });
  });

  it.each([
    { mode: 'image_to_video', params: { referenceImage: 'https://a/first.png' }, content: [{ type: 'image_url', image_url: { url: 'https://a/first.png' }, role: 'first_frame' }] },
    {
      mode: 'first_last_frame', params: { prompt: 'p', startImage: 'https://a/s.png', endImage: 'https://a/e.png' },
      content: [
        { type: 'text', text: 'p' },
        { type: 'image_url', image_url: { url: 'https://a/s.png' }, role: 'first_frame' },
        { type: 'image_url', image_url: { url: 'https://a/e.png' }, role: 'last_frame' },
      ],
    },
    { mode: 'video_to_video', params: { referenceImages: ['https://a/r.png'] }, content: [{ type: 'image_url', image_url: { url: 'https://a/r.png' }, role: 'reference_image' }] },
  ])('$mode: pictures go with their role beside image_url', async ({ mode, params, content }) => {
    const pending = await new DoubaoVideoAdapter(apiKey()).generateVideo({ generationMode: mode, ...params });
    expect(pending.status).toBe('pending');
    expect(submissions(tasks)[0].json.content).toEqual(content);
  });

  it('a pending task is followed to its video', async () => {
    const client = new DoubaoVideoAdapter(apiKey());
    const pending = await client.generateVideo({ prompt: 'waves' });
    const progress: number[] = [];
    const done = await client.pollTaskStatus(pending.taskId, (value) => progress.push(value), 10, 1);
    expect(done).toEqual({ taskId: pending.taskId, status: 'completed', resultUrl: expect.stringMatching(/\/media\/clip\.mp4$/) });
    expect(progress).toEqual([0, 50, 100]);
    const reads = fakes.requests({ service: 'ark', method: 'GET' });
    expect(reads.map((r) => r.path)).toEqual(Array(3).fill(`${tasks}/${pending.taskId}`));
  });

  it.each([
    [['running', 'cancelled'], '任务已取消'],
    [[{ status: 'failed', error: 'The request failed because the output video may contain sensitive information.' }], 'The request failed because the output video may contain sensitive information.'],
  ])('a task that ended without a video (%j) ends the run with its reason', async (plan, error) => {
    fakes.taskPlan('ark', plan, 'video');
    const client = new DoubaoVideoAdapter(apiKey());
    const pending = await client.generateVideo({ prompt: 'x' });
    expect(await client.pollTaskStatus(pending.taskId, undefined, 10, 1)).toEqual({ taskId: pending.taskId, status: 'failed', error });
  });

  it('a duration the model does not take is refused with the service\'s text', async () => {
    const result = await new DoubaoVideoAdapter(apiKey()).generateVideo({ prompt: 'x', duration: 3 });
    expect(result.error).toMatch(/^请求失败 \(400\): The parameter `duration` specified in the request is not valid\./);
  });

  it('Seedance 2.0 takes fifteen seconds with sound; its fast model refuses 1080p with the service\'s text', async () => {
    const long = await new DoubaoVideoAdapter(apiKey(), 'doubao-seedance-2-0-260128').generateVideo({ prompt: 'x', duration: 15, generateAudio: true });
    expect(long.status).toBe('pending');
    expect(submissions(tasks)[0].json).toMatchObject({ model: 'doubao-seedance-2-0-260128', duration: 15, generate_audio: true });
    const sharp = await new DoubaoVideoAdapter(apiKey(), 'doubao-seedance-2-0-fast-260128').generateVideo({ prompt: 'x', resolution: '1080p' });
    expect(sharp.error).toMatch(/^请求失败 \(400\): The parameter `resolution` specified in the request is not valid\./);
  });

  it('the sound switch goes only to a model that makes sound', async () => {
    await new DoubaoVideoAdapter(apiKey(), 'doubao-seedance-1-0-pro-250528').generateVideo({ prompt: 'x', generateAudio: true });
    expect(submissions(tasks)[0].json).not.toHaveProperty('generate_audio');
  });
});

describe('sending again through the host', () => {
  it.each([
    { name: 'a POST the host could not connect', method: 'POST', refusal: '火山引擎API请求失败: Failed to connect to ark port 443: Connection refused', sends: 4 },
    { name: 'a POST answered 503', method: 'POST', refusal: 'API错误 (503 Service Unavailable): busy', sends: 4 },
    { name: 'a POST answered 500', method: 'POST', refusal: 'API错误 (500 Internal Server Error): boom', sends: 1 },
    { name: 'a task read answered 500', method: 'GET', refusal: 'API错误 (500 Internal Server Error): boom', sends: 4 },
  ] as const)('$name is sent $sends time(s) by the one retry rule', async ({ method, refusal, sends }) => {
    vi.mocked(invoke).mockRejectedValue(refusal);
    const outcome = arkRequest({ apiKey: apiKey() }, '/images/generations', { method, body: method === 'POST' ? {} : undefined, model: ENDPOINT });
    await expect(outcome).rejects.toThrow();
    expect(vi.mocked(invoke).mock.calls.map(([command]) => command)).toEqual(Array(sends).fill('volcano_ark_proxy'));
  });
});

describe('the access-key pair', () => {
  it('calls an endpoint with the short-lived key the host gets for it, reads included', async () => {
    const client = new DoubaoVideoAdapter(pair(), ENDPOINT);
    const pending = await client.generateVideo({ prompt: 'waves' });
    expect(await client.pollTaskStatus(pending.taskId, undefined, 10, 1)).toMatchObject({ status: 'completed' });
    const model = fakes.requests({ service: 'ark' }).filter((r) => r.path.startsWith('/api/v3/'));
    expect(model.every((r) => r.auth === 'issued')).toBe(true);
    expect(vi.mocked(invoke).mock.calls.map(([, args]) => (args as { model: string }).model)).toEqual(Array(4).fill(ENDPOINT));
  });

  it('a model id is refused before anything reaches the model API', async () => {
    const result = await new DoubaoGenerator(pair(), 'doubao-seedream-4-5-251128').generateImage({ prompt: 'p' });
    expect(result.error).toBe('火山方舟 AK/SK 只能调用推理接入点（ep-…），模型 ID 请改用 API Key: doubao-seedream-4-5-251128');
    expect(fakes.requests({ service: 'ark' })).toHaveLength(0);
  });

  it('outside the program the pair cannot be used: nothing is sent', async () => {
    vi.mocked(isHostAvailable).mockReturnValue(false);
    const result = await new DoubaoGenerator(pair(), ENDPOINT).generateImage({ prompt: 'p' });
    expect(result).toMatchObject({ status: 'failed', error: NEEDS_HOST });
    expect(await new DoubaoGenerator('').generateImage({ prompt: 'p' })).toMatchObject({ error: NO_ARK_CREDENTIAL });
    expect(fakes.requests()).toHaveLength(0);
  });
});

it('in a plain browser the API key goes straight to the service as a bearer key', async () => {
  vi.mocked(isHostAvailable).mockReturnValue(false);
  vi.stubGlobal('window', { __LUMEN_PLATFORM__: { os: 'browser', sep: '/', defaultStorageBase: '', storageKey: '', serviceBases: { ark: fakes.bases.arkApi } } });
  expect(await new DoubaoGenerator(apiKey()).generateImage({ prompt: 'p' })).toMatchObject({ status: 'completed' });
  expect(vi.mocked(invoke)).not.toHaveBeenCalled();
  expect(submissions(images)[0].auth).toBe('bearer');
});

it('no key or secret reaches a log line, a URL or an error text', async () => {
  const results = [
    await new DoubaoGenerator(apiKey()).generateImage({ prompt: 'p' }),
    await new DoubaoGenerator(pair(), ENDPOINT).generateImage({ prompt: 'p' }),
    await new DoubaoGenerator({ ...pair(), secretKey: 'wrong-secret-value' }, ENDPOINT).generateImage({ prompt: 'p' }),
  ];
  expect(results[2].error).toMatch(/SignatureDoesNotMatch/);
  const seen = [lines.join('\n'), ...results.map((r) => r.error ?? ''), ...fakes.requests().map((r) => r.url)].join('\n');
  for (const secret of [apiKey(), pair().secretKey, 'wrong-secret-value']) expect(seen).not.toContain(secret);
});
