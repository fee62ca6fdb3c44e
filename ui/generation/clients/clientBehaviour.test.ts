// @vitest-environment node
// The clients' refusals, fallbacks, status reads and followed tasks, against the fakes.
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../base/bridge', () => ({ invoke: vi.fn(), isHostAvailable: vi.fn(() => false) }));

import { type Fakes, startFakes } from '../../../tests/fakes/index.mjs';
import { generationClock } from './generationClock';
import { KLING_MISSING_KEYS, KlingAdapter } from './kling/klingAdapter';
import { LumaAIAdapter } from './luma/lumaAIAdapter';
import { MinimaxVideoAdapter } from './minimax/minimaxVideoAdapter';
import { OpenAISoraAdapter } from './openai/openAISoraAdapter';
import { toStabilityAspectRatio } from './stability/stabilityAspectRatio';

let fakes: Fakes;
beforeAll(async () => {
  fakes = await startFakes();
});
afterAll(() => fakes.close());
beforeEach(() => {
  fakes.reset();
  for (const channel of ['log', 'info', 'warn', 'error'] as const) vi.spyOn(console, channel).mockImplementation(() => {});
});

const key = (service: string) => fakes.credentials[service].apiKey;

describe('Kling', () => {
  const client = () => new KlingAdapter({ access_key: fakes.credentials.kling.accessKey, secret_key: fakes.credentials.kling.secretKey }, fakes.bases.kling);

  it.each([
    ['a picture', 'generateImage', { prompt: 'cat', modelId: 'kling-v1-5' }, '/v1/images/generations', /image\.png$/],
    ['a video from text', 'generateVideo', { prompt: 'wave', duration: 10 }, '/v1/videos/text2video', /clip\.mp4$/],
    ['a video from a first frame', 'generateVideo', { prompt: 'wave', referenceImage: 'https://a/f.png' }, '/v1/videos/image2video', /clip\.mp4$/],
  ] as const)('%s: pending with the task id, then read at its own address until it succeeds with its result', async (_name, op, params, path, result) => {
    const kling = client();
    const pending = await kling[op](params);
    expect(pending).toEqual({ taskId: expect.stringMatching(/^kling-/), status: 'pending' });
    expect(await kling.getTaskStatus({ taskId: pending.taskId })).toMatchObject({ status: 'pending', progress: 0 });
    expect(await kling.getTaskStatus({ taskId: pending.taskId })).toMatchObject({ status: 'processing' });
    expect(await kling.getTaskStatus({ taskId: pending.taskId })).toMatchObject({ status: 'completed', output: expect.stringMatching(result) });
    const paths = fakes.requests({ service: 'kling' }).map((r) => r.path);
    expect(paths).toEqual([path, ...Array(3).fill(`${path}/${pending.taskId}`)]);
    expect(fakes.requests({ service: 'kling' })[0].json).toMatchObject(op === 'generateImage' ? { model_name: 'kling-v1-5' } : { duration: path.endsWith('text2video') ? '10' : '5' });
  });

  it('a failed task ends with the service text', async () => {
    fakes.taskPlan('kling', ['processing', { status: 'failed', error: '内容不合规' }], 'task');
    const kling = client();
    const pending = await kling.generateVideo({ prompt: 'wave' });
    await kling.getTaskStatus({ taskId: pending.taskId });
    expect(await kling.getTaskStatus({ taskId: pending.taskId })).toMatchObject({ status: 'failed', error: '内容不合规' });
  });

  it('without both keys nothing is sent', async () => {
    const client = new KlingAdapter({ access_key: 'a', secret_key: '' }, fakes.bases.kling);
    expect(await client.generateVideo({ prompt: 'x' })).toEqual({ taskId: '', status: 'failed', error: KLING_MISSING_KEYS });
    expect(fakes.requests({ service: 'kling' })).toHaveLength(0);
  });

  it('a wrong secret is refused by the service with its text', async () => {
    const client = new KlingAdapter({ access_key: fakes.credentials.kling.accessKey, secret_key: 'wrong' }, fakes.bases.kling);
    const result = await client.generateImage({ prompt: 'x' });
    expect(result.status).toBe('failed');
    expect(result.error).toMatch(/^API Error: 401 - .*Auth failed: bad signature/);
  });
});

describe('answers at once', () => {
  it('MiniMax: base64 images become JPEG data URLs; other providers\' model ids ask for image-01', async () => {
    fakes.behaviour('minimax', { imageFormat: 'base64' });
    const client = new MinimaxVideoAdapter(key('minimax'), fakes.bases.minimax);
    const result = await client.generateImage({ prompt: 'cat', modelId: 'doubao-seedream-5-0' });
    expect(result.status).toBe('completed');
    expect(result.resultUrl).toMatch(/^data:image\/jpeg;base64,iVBOR/);
    expect(fakes.requests({ service: 'minimax', method: 'POST' })[0].json.model).toBe('image-01');
  });

  it('MiniMax: a refusal answered with HTTP 200 fails with the service text', async () => {
    const client = new MinimaxVideoAdapter('wrong-key', fakes.bases.minimax);
    const image = await client.generateImage({ prompt: 'cat' });
    expect(image).toMatchObject({ status: 'failed', error: expect.stringMatching(/^login fail/) });
    expect(await client.generateVideo({ prompt: 'wave' })).toMatchObject({ status: 'failed', error: expect.stringMatching(/^login fail/) });
  });

  it('MiniMax: a video task is read until Success, then its file record gives the download address', async () => {
    const client = new MinimaxVideoAdapter(key('minimax'), `${fakes.bases.minimax}/v1`);
    const pending = await client.generateVideo({ prompt: 'wave' });
    expect(pending.status).toBe('pending');
    expect(await client.checkStatus(pending.taskId)).toEqual({ status: 'pending', progress: 0 });
    expect(await client.checkStatus(pending.taskId)).toEqual({ status: 'processing', progress: 50 });
    expect(await client.checkStatus(pending.taskId)).toEqual({ status: 'completed', progress: 100, resultUrl: expect.stringMatching(/\/media\/clip\.mp4$/) });
    const paths = fakes.requests({ service: 'minimax' }).map((r) => r.path);
    expect(paths).toEqual(['/v1/video_generation', '/v1/query/video_generation', '/v1/query/video_generation', '/v1/query/video_generation', '/v1/files/retrieve']);
  });

  it('MiniMax: a failed video task ends with the service text; a refused model never becomes a task', async () => {
    fakes.taskPlan('minimax', ['Processing', { status: 'Fail', error: 'output video sensitive' }], 'video');
    const client = new MinimaxVideoAdapter(key('minimax'), fakes.bases.minimax);
    const pending = await client.generateVideo({ prompt: 'wave' });
    await client.checkStatus(pending.taskId);
    expect(await client.checkStatus(pending.taskId)).toMatchObject({ status: 'failed', error: 'output video sensitive' });
    const image = await client.generateImage({ prompt: '' });
    expect(image).toMatchObject({ status: 'failed', error: 'invalid params, prompt is required' });
  });

  it('OpenAI: an image completes at once; a refusal and an empty answer fail with their texts', async () => {
    const client = new OpenAISoraAdapter(key('openai'), fakes.bases.openaiImages);
    const image = await client.generateImage({ prompt: 'cat' });
    expect(image).toMatchObject({ status: 'completed', taskId: expect.stringMatching(/^gpt-image-\d+$/), resultUrl: expect.stringMatching(/^data:image\/png;base64,iVBOR/) });
    fakes.script({ service: 'openai', method: 'POST', status: 400,
      body: { error: { message: 'Your request was rejected as a result of our safety system.', type: 'invalid_request_error', code: 'moderation_blocked' } } });
    expect(await client.generateImage({ prompt: 'cat' })).toMatchObject({ status: 'failed', error: expect.stringContaining('rejected as a result of our safety system') });
    fakes.script({ service: 'openai', method: 'POST', status: 200, body: { data: [] } });
    expect(await client.generateImage({ prompt: 'cat' })).toMatchObject({ status: 'failed', error: 'No image generated' });
  });
});

describe('followed tasks', () => {
  it.each([
    ['Luma', () => new LumaAIAdapter(key('luma'), fakes.bases.luma), 'generateVideo', /clip\.mp4$/],
  ] as const)('%s: pending, then completed through its status read', async (_name, make, op, url) => {
    const client: any = make();
    const pending = await client[op]({ prompt: 'p', aspectRatio: '16:9' });
    expect(pending.status).toBe('pending');
    expect(await client.pollTaskStatus(pending.taskId, undefined, 10, 1)).toEqual({ taskId: pending.taskId, status: 'completed', resultUrl: expect.stringMatching(url) });
  });

  it('a failed read is tried again; three in a row end the follow with the read failure', async () => {
    // Each read is itself sent up to four times on the direct road; the waits between are skipped.
    vi.spyOn(generationClock, 'sleep').mockResolvedValue();
    const client = new LumaAIAdapter(key('luma'), fakes.bases.luma);
    const pending = await client.generateVideo({ prompt: 'p' });
    fakes.script({ service: 'luma', method: 'GET', status: 500, body: { error: 'blip' }, times: 8 });
    expect(await client.pollTaskStatus(pending.taskId, undefined, 10, 1)).toMatchObject({ status: 'completed' });
    const again = await client.generateVideo({ prompt: 'p' });
    fakes.script({ service: 'luma', method: 'GET', status: 500, body: { error: 'down' }, times: 12 });
    const ended = await client.pollTaskStatus(again.taskId, undefined, 10, 1);
    expect(ended).toEqual({ taskId: again.taskId, status: 'failed', error: 'API Error: 500 - {"error":"down"}' });
  });

  it('Luma: a failed task ends with its failure reason; "dreaming" reads as processing', async () => {
    fakes.taskPlan('luma', ['dreaming', { status: 'failed', error: 'prompt rejected' }], 'video');
    const client = new LumaAIAdapter(key('luma'), fakes.bases.luma);
    const pending = await client.generateVideo({ prompt: 'p' });
    expect(await client.getTaskStatus({ taskId: pending.taskId })).toMatchObject({ status: 'processing', message: '生成中...', progress: 50 });
    expect(await client.pollTaskStatus(pending.taskId, undefined, 10, 1)).toMatchObject({ status: 'failed', error: 'prompt rejected' });
  });
});

describe('fixed refusals and tables', () => {
  it.each([
    [() => new LumaAIAdapter('k').generateImage({}), 'Luma AI不支持图片生成'],
  ])('%#: %s', async (call, text) => {
    expect(await call()).toEqual({ taskId: '', status: 'failed', error: text });
  });

  it('ratio tables', () => {
    expect(['16:9', '4:5', '4:3', '3:4', '480p', '720p', '1080p', '21:9', '7:3', undefined].map((r) => toStabilityAspectRatio(r))).toEqual([
      '16:9', '4:5', '5:4', '4:5', '1:1', '16:9', '16:9', '21:9', '1:1', '1:1',
    ]);
  });

});
