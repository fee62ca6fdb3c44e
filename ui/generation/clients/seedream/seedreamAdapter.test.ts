// @vitest-environment node
// The Seedream client on ARK's image generations, against the strict ARK fake through a
// stand-in of the host's proxy command. Protocol: "图片生成 API",
// https://www.volcengine.com/docs/82379/1541523, read 2026-12-18.
import { beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../../base/bridge', () => ({ invoke: vi.fn(), isHostAvailable: vi.fn(() => true) }));

import type { Fakes } from '../../../../tests/fakes/index.mjs';
import { volcengineTestbed } from '../../../test/volcengineHostDouble';
import { NO_TASK_READ, SeedreamAdapter } from './seedreamAdapter';
import { SeedreamApiError } from './seedreamApiError';
import { seedreamGenerator } from './seedreamGenerator';
import { buildSeedreamPayload } from './seedreamPayload';

const testbed = volcengineTestbed();
let fakes: Fakes;
let lines: string[];
beforeEach(() => {
  fakes = testbed.fakes();
  lines = testbed.lines();
});

const key = () => fakes.credentials.ark.apiKey;
const posted = () => fakes.requests({ service: 'ark', method: 'POST', path: '/api/v3/images/generations' });
const M45 = 'doubao-seedream-4-5-251128';

describe('the node\'s settings as ARK takes them', () => {
  it.each([
    {
      name: 'text to image: lowercase fields; a size below the model\'s range moves into it',
      params: { prompt: 'cat', size: '1920x1080', watermark: true, seed: 0, negativePrompt: 'blur', steps: 25, cfgScale: 7.5, generationMode: 'text_to_image' },
      payload: { model: M45, prompt: 'cat', size: '2560x1440', seed: 0, watermark: true, sequential_image_generation: 'disabled', response_format: 'url' },
    },
    {
      name: 'one reference picture goes as a single image; a random seed is left to the service',
      params: { prompt: 'p', size: '2048x2048', seed: -1, image: [{ url: 'data:image/png;base64,AAAA' }], generationMode: 'single_image_to_image' },
      payload: { model: M45, prompt: 'p', size: '2048x2048', image: 'data:image/png;base64,AAAA', sequential_image_generation: 'disabled', response_format: 'url' },
    },
    {
      name: '多图融合: several pictures go as a list',
      params: { prompt: 'p', size: '1080x1440', image: [{ url: 'https://a/1.png' }, { url: 'https://a/2.png' }], generationMode: 'multi_image_to_image' },
      payload: { model: M45, prompt: 'p', size: '1663x2217', image: ['https://a/1.png', 'https://a/2.png'], sequential_image_generation: 'disabled', response_format: 'url' },
    },
    {
      name: '序列生成 asks for a group of related pictures',
      params: { prompt: 'a story in four panels', size: '2048x2048', generationMode: 'sequential' },
      payload: { model: M45, prompt: 'a story in four panels', size: '2048x2048', sequential_image_generation: 'auto', response_format: 'url' },
    },
  ])('$name', ({ params, payload }) => {
    expect(buildSeedreamPayload(M45, params)).toEqual(payload);
  });
});

describe('generation', () => {
  it('the pictures come in the answer: done at once, with the seed sent and the time taken', async () => {
    const result = await new SeedreamAdapter({ apiKey: key(), modelId: M45 }).generateAndWait({ prompt: 'cat', size: '1920x1080', seed: 42 });
    expect(result).toEqual({
      status: 'completed',
      result: { images: [expect.stringMatching(/\/media\/image\.png$/)], seed: 42, generationTime: expect.any(Number) },
    });
    expect(posted()).toHaveLength(1);
    expect(posted()[0].auth).toBe('bearer');
  });

  it('序列生成 brings the whole group', async () => {
    const result = await new SeedreamAdapter(key()).generateAndWait({ prompt: 'four seasons', generationMode: 'sequential' });
    expect(result.status === 'completed' && result.result?.images).toHaveLength(3);
  });

  it('序列生成 on a model that makes no groups fails naming it, and nothing is sent', async () => {
    const client = new SeedreamAdapter({ apiKey: key(), modelId: 'doubao-seedream-5-0-pro-260628' });
    const error = await client.generateAndWait({ prompt: 'four seasons', generationMode: 'sequential' }).catch((e) => e);
    expect(error.message).toBe('Seedream 5.0 Pro 不支持序列生成（组图），请改选其他 Seedream 模型');
    expect(fakes.requests()).toHaveLength(0);
  });

  it('a refusal is thrown with the service\'s message and status, and is not sent again', async () => {
    const error = await new SeedreamAdapter('0f8fad5b-0000-469f-a165-000000000000').generateAndWait({ prompt: 'p' }).catch((e) => e);
    expect(error).toBeInstanceOf(SeedreamApiError);
    expect(error).toMatchObject({ name: 'SeedreamApiError', statusCode: 401 });
    expect(error.message).toMatch(/^请求失败 \(401\): The API key in the request is missing or invalid\./);
    expect(posted()).toHaveLength(1);
  });

  it('a size the model cannot make is refused by the service with its text', async () => {
    const error = await new SeedreamAdapter({ apiKey: key(), modelId: 'ep-20250101000000-abcde' }).generateImage({ prompt: 'p', size: '10x10' }).catch((e) => e);
    expect(error.message).toMatch(/^请求失败 \(400\): The parameter `size` specified in the request is not valid/);
  });

  it('a model ARK no longer lists fails naming it, and nothing is sent', async () => {
    const error = await new SeedreamAdapter({ apiKey: key(), modelId: 'doubao-seedream-5-0-lite' }).generateImage({ prompt: 'p' }).catch((e) => e);
    expect(error.message).toBe('模型 doubao-seedream-5-0-lite 已不在火山方舟的模型列表中，请改选 doubao-seedream-5-0-260128');
    expect(fakes.requests()).toHaveLength(0);
  });

  it('there is no task to read: the read answers that, and sends nothing', async () => {
    const client = new SeedreamAdapter(key());
    expect(await client.checkTaskStatus('t-1')).toEqual({ status: 'failed', progress: 0, error: NO_TASK_READ });
    expect(await client.pollTaskStatus('t-1')).toEqual({ status: 'failed', error: NO_TASK_READ });
    expect(fakes.requests()).toHaveLength(0);
  });

  it('a busy service is asked again; a request cut by the time limit is not', async () => {
    fakes.script({ service: 'ark', method: 'POST', status: 503, body: { error: { code: 'ServerOverloaded', message: 'busy' } } });
    expect((await new SeedreamAdapter(key()).generateAndWait({ prompt: 'p' })).status).toBe('completed');
    expect(posted()).toHaveLength(2);
    fakes.reset();
    fakes.script({ service: 'ark', method: 'POST', delayMs: 400 });
    const error = await new SeedreamAdapter({ apiKey: key(), timeout: 100 }).generateImage({ prompt: 'p' }).catch((e) => e);
    expect(error.message).toBe('请求超时 (100ms)');
    expect(posted()).toHaveLength(1);
  });

  it('the registry\'s Seedream client reads an image node\'s request', async () => {
    const client = seedreamGenerator(key());
    const result = await client.generateImage({ prompt: 'cat', aspectRatio: '3:4', generationMode: 'reference', referenceImages: ['https://a/1.png'] });
    expect(result).toMatchObject({ status: 'completed', resultUrl: expect.stringMatching(/\/media\/image\.png$/) });
    expect(posted()[0].json).toMatchObject({ model: 'doubao-seedream-5-0-260128', size: '1728x2304', image: 'https://a/1.png' });
    expect(await client.generateVideo({})).toMatchObject({ status: 'failed', error: 'Seedream 仅支持图片生成' });
  });

  it('the key reaches no log line, URL or error text', async () => {
    await new SeedreamAdapter(key()).generateAndWait({ prompt: 'p' });
    const error = await new SeedreamAdapter('wrong-key-value-000').generateAndWait({ prompt: 'p' }).catch((e) => e);
    const seen = [lines.join('\n'), error.message, ...fakes.requests().map((r) => r.url)].join('\n');
    expect(seen).not.toContain(key());
    expect(seen).not.toContain('wrong-key-value-000');
  });
});
