// @vitest-environment node
// The Jimeng client against the strict Jimeng fake, through a stand-in of the host's proxy
// command (the host signs; the pair goes nowhere else). Protocol: "即梦AI-图片生成4.0" and
// "即梦AI-视频生成3.0 Pro", https://www.volcengine.com/docs/85621, read 2026-12-18.
import { beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../../base/bridge', () => ({ invoke: vi.fn(), isHostAvailable: vi.fn(() => true) }));

import { isHostAvailable } from '../../../base/bridge';
import type { Fakes } from '../../../../tests/fakes/index.mjs';
import { volcengineTestbed } from '../../../test/volcengineHostDouble';
import { JIMENG_CONFIG_REQUIRED, JIMENG_MISSING_KEYS, JimengAdapter, NEEDS_HOST } from './jimengAdapter';
import { NO_FIRST_LAST_FRAME } from './jimengRequest';

const testbed = volcengineTestbed();
let fakes: Fakes;
let lines: string[];
beforeEach(() => {
  fakes = testbed.fakes();
  lines = testbed.lines();
});

const jimeng = () => new JimengAdapter({ ak: fakes.credentials.jimeng.ak, sk: fakes.credentials.jimeng.sk });
const posted = () => fakes.requests({ service: 'jimeng', method: 'POST' });
const submitted = () => posted().filter((r) => r.query.Action === 'CVSync2AsyncSubmitTask');

describe('submissions', () => {
  it.each([
    {
      name: 'text to image',
      op: 'generateImage' as const,
      params: { prompt: 'cat', aspectRatio: '16:9', negativePrompt: 'blur', seed: 7 },
      body: { req_key: 'jimeng_t2i_v40', prompt: 'cat', width: 2560, height: 1440, force_single: true },
    },
    {
      name: 'image with references',
      op: 'generateImage' as const,
      params: { prompt: 'in a forest', generationMode: 'reference', referenceImages: ['https://a/1.png', 'https://a/2.png'] },
      body: { req_key: 'jimeng_t2i_v40', prompt: 'in a forest', image_urls: ['https://a/1.png', 'https://a/2.png'], force_single: true },
    },
    {
      name: 'text to video, ten seconds',
      op: 'generateVideo' as const,
      params: { prompt: 'waves', duration: 10, aspectRatio: '9:16', seed: 3 },
      body: { req_key: 'jimeng_ti2v_v30_pro', prompt: 'waves', seed: 3, frames: 241, aspect_ratio: '9:16' },
    },
    {
      name: 'first frame to video, the duration held as text',
      op: 'generateVideo' as const,
      params: { generationMode: 'image_to_video', startImage: 'https://a/first.png', resolution: '21:9', seed: -1, duration: '10' as unknown as number },
      body: { req_key: 'jimeng_ti2v_v30_pro', image_urls: ['https://a/first.png'], frames: 241, aspect_ratio: '21:9' },
    },
  ])('$name', async ({ op, params, body }) => {
    const result = await jimeng()[op](params);
    expect(result).toMatchObject({ status: 'pending', taskId: expect.stringMatching(/^jm-/) });
    const [sent] = submitted();
    expect(sent.json).toEqual(body);
    expect(sent.auth).toBe('signed');
    expect(sent.query).toEqual({ Action: 'CVSync2AsyncSubmitTask', Version: '2022-08-31' });
  });

  it('first and last frames are not something 3.0 Pro makes: it fails naming that, and nothing is sent', async () => {
    const result = await jimeng().generateVideo({ generationMode: 'first_last_frame', startImage: 's', endImage: 'e' });
    expect(result).toMatchObject({ status: 'failed', error: NO_FIRST_LAST_FRAME });
    expect(fakes.requests({ service: 'jimeng' })).toHaveLength(0);
  });

  it('a refusal shows the service\'s message', async () => {
    fakes.behaviour('jimeng', { submitCode: 50412 });
    const result = await jimeng().generateImage({ prompt: 'x' });
    expect(result).toMatchObject({ status: 'failed', error: '请求失败 (400): Text Risk Not Pass (50412)' });
    expect(submitted()).toHaveLength(1);
  });

  it('a wrong secret is refused by the gateway with its code', async () => {
    const result = await new JimengAdapter({ ak: fakes.credentials.jimeng.ak, sk: 'wrong' }).generateImage({ prompt: 'x' });
    expect(result.error).toMatch(/^请求失败 \(401\): SignatureDoesNotMatch: /);
  });
});

describe('following a task', () => {
  it.each([
    ['an image', 'generateImage' as const, /\/media\/image\.png$/],
    ['a video', 'generateVideo' as const, /\/media\/clip\.mp4$/],
  ])('%s is read under its own service key until it is done', async (_name, op, url) => {
    const client = jimeng();
    const pending = await client[op]({ prompt: 'p' });
    const progress: number[] = [];
    const done = await client.pollTaskStatus(pending.taskId, (value) => progress.push(value), 10, 1);
    expect(done).toEqual({ taskId: pending.taskId, status: 'completed', resultUrl: expect.stringMatching(url) });
    expect(progress).toEqual([0, 50, 100]);
    const reads = posted().filter((r) => r.query.Action === 'CVSync2AsyncGetResult');
    expect(reads).toHaveLength(3);
    expect(reads.every((r) => r.json.req_key === submitted()[0].json.req_key && r.json.task_id === pending.taskId)).toBe(true);
  });

  it('a task the service refused after the fact ends with its reason at once', async () => {
    fakes.taskPlan('jimeng', ['generating', { status: 'failed', code: 50516 }], 'video');
    const client = jimeng();
    const pending = await client.generateVideo({ prompt: 'x' });
    expect(await client.pollTaskStatus(pending.taskId, undefined, 10, 1)).toEqual({
      taskId: pending.taskId, status: 'failed', error: '请求失败 (400): Post Video Risk Not Pass (50516)',
    });
  });

  it('a task the service no longer knows ends the run', async () => {
    const client = jimeng();
    expect(await client.pollTaskStatus('jm-gone', undefined, 10, 1)).toEqual({ taskId: 'jm-gone', status: 'failed', error: '即梦任务不存在或已过期' });
  });
});

describe('the pair', () => {
  it('needs its record; an incomplete one or a page without the host sends nothing', async () => {
    expect(() => new JimengAdapter(null)).toThrow(JIMENG_CONFIG_REQUIRED);
    expect(await new JimengAdapter({ ak: 'a' }).generateImage({ prompt: 'x' })).toMatchObject({ error: JIMENG_MISSING_KEYS });
    vi.mocked(isHostAvailable).mockReturnValue(false);
    expect(await jimeng().generateImage({ prompt: 'x' })).toMatchObject({ status: 'failed', error: NEEDS_HOST });
    expect(fakes.requests()).toHaveLength(0);
  });

  it('goes only to the host: no service sees it, and no log line, URL or error holds the secret', async () => {
    const client = jimeng();
    const pending = await client.generateImage({ prompt: 'p' });
    await client.pollTaskStatus(pending.taskId, undefined, 10, 1);
    await new JimengAdapter({ ak: fakes.credentials.jimeng.ak, sk: 'wrong-secret' }).generateImage({ prompt: 'x' });
    const secret = fakes.credentials.jimeng.sk;
    for (const request of fakes.requests()) {
      expect(JSON.stringify([request.url, request.headers, request.body])).not.toContain(secret);
      expect(request.headers.authorization).toMatch(/^HMAC-SHA256 Credential=/);
    }
    expect(lines.join('\n')).not.toContain(secret);
    expect(lines.join('\n')).not.toContain('wrong-secret');
  });
});
