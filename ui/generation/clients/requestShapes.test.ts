// @vitest-environment node
// Every client against its recording fake: path, method, credential form, body fields,
// size and ratio mapping, and the answer the run receives.
import { beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../base/bridge', () => ({ invoke: vi.fn(), isHostAvailable: vi.fn(() => false) }));

import { type Fakes, type RecordedRequest, klingToken } from '../../../tests/fakes/index.mjs';
import { fakesWithConsole } from '../../test/fakesTestbed';
import { KlingAdapter } from './kling/klingAdapter';
import { LumaAIAdapter } from './luma/lumaAIAdapter';
import { MinimaxVideoAdapter } from './minimax/minimaxVideoAdapter';
import { OpenAISoraAdapter } from './openai/openAISoraAdapter';

const testbed = fakesWithConsole();
let fakes: Fakes;
let lines: string[];
beforeEach(() => {
  fakes = testbed.fakes();
  lines = testbed.lines();
});

const key = (service: string) => fakes.credentials[service].apiKey;
const bearer = (service: string) => `Bearer ${key(service)}`;
const posted = (service: string): RecordedRequest => {
  const found = fakes.requests({ service, method: 'POST' });
  expect(found).toHaveLength(1);
  return found[0];
};

const clients: Record<string, () => any> = {
  kling: () => new KlingAdapter({ access_key: fakes.credentials.kling.accessKey, secret_key: fakes.credentials.kling.secretKey }, fakes.bases.kling),
  openai: () => new OpenAISoraAdapter(key('openai'), fakes.bases.openaiImages),
  luma: () => new LumaAIAdapter(key('luma'), fakes.bases.luma),
  minimax: () => new MinimaxVideoAdapter(key('minimax'), fakes.bases.minimax),
};

interface ShapeRow {
  service: string;
  op: 'generateImage' | 'generateVideo';
  params: Record<string, unknown>;
  path: string;
  auth: (service: string) => string | RegExp;
  body: Record<string, unknown>;
  answer: Record<string, unknown> | RegExp;
}

const bearerAuth = (service: string) => bearer(service);

const rows: ShapeRow[] = [
  { service: 'kling', op: 'generateImage', params: { prompt: 'cat', generationMode: 'image_to_image', referenceImage: 'r.png', aspectRatio: '5:4' },
    path: '/v1/images/generations', auth: () => /^Bearer eyJ[\w-]+\.[\w-]+\.[\w-]+$/,
    body: { model_name: 'kling-v1', prompt: 'cat', image: 'r.png', aspect_ratio: '1:1' }, answer: { status: 'pending' } },
  { service: 'kling', op: 'generateVideo', params: { prompt: 'wave', aspectRatio: '9:16', negativePrompt: 'n' }, path: '/v1/videos/text2video',
    auth: () => /^Bearer eyJ/, body: { model_name: 'kling-v1', prompt: 'wave', negative_prompt: 'n', duration: '5', aspect_ratio: '9:16' }, answer: { status: 'pending' } },
  { service: 'openai', op: 'generateImage', params: { prompt: 'cat', aspectRatio: '16:9', quality: 'hd' }, path: '/v1/images/generations',
    auth: bearerAuth, body: { model: 'gpt-image-1', prompt: 'cat', n: 1, size: '1536x1024', quality: 'high' },
    answer: { status: 'completed', resultUrl: expect.stringMatching(/^data:image\/png;base64,iVBOR/) } },
  { service: 'openai', op: 'generateImage', params: { prompt: 'cat', aspectRatio: '9:16' }, path: '/v1/images/generations',
    auth: bearerAuth, body: { model: 'gpt-image-1', prompt: 'cat', n: 1, size: '1024x1536' }, answer: { status: 'completed' } },
  { service: 'luma', op: 'generateVideo', params: { prompt: 'wave', startImage: 'https://img/s.png', endImage: 'https://img/e.png', duration: 10 },
    path: '/dream-machine/v1/generations', auth: bearerAuth,
    body: { prompt: 'wave', model: 'ray-2', aspect_ratio: '16:9', loop: false, duration: '9s',
      keyframes: { frame0: { type: 'image', url: 'https://img/s.png' }, frame1: { type: 'image', url: 'https://img/e.png' } } },
    answer: { status: 'pending' } },
  { service: 'luma', op: 'generateVideo', params: { prompt: 'wave', referenceImage: 'https://img/r.png', aspectRatio: '9:16', modelId: 'ray-flash-2' },
    path: '/dream-machine/v1/generations', auth: bearerAuth,
    body: { prompt: 'wave', model: 'ray-flash-2', aspect_ratio: '9:16', loop: false, keyframes: { frame0: { type: 'image', url: 'https://img/r.png' } } },
    answer: { status: 'pending' } },
  { service: 'minimax', op: 'generateImage', params: { prompt: 'cat', modelId: 'minimax-image-01', generationMode: 'reference', referenceImage: 'r.png' },
    path: '/v1/image_generation', auth: bearerAuth,
    body: { model: 'image-01', prompt: 'cat', aspect_ratio: '1:1', response_format: 'url', subject_reference: [{ type: 'character', image_file: 'r.png' }] },
    answer: { status: 'completed' } },
  { service: 'minimax', op: 'generateVideo', params: { prompt: 'wave', modelId: 'hailuo-video-2.3', resolution: '1080p', duration: 10, referenceImage: 'f.png' },
    path: '/v1/video_generation', auth: bearerAuth,
    body: { model: 'MiniMax-Hailuo-2.3', prompt: 'wave', first_frame_image: 'f.png', duration: 10, resolution: '1080P' }, answer: { status: 'pending' } },
  { service: 'minimax', op: 'generateVideo', params: { prompt: 'wave', modelId: 'minimax-video', resolution: '9:16', duration: 5 },
    path: '/v1/video_generation', auth: bearerAuth,
    body: { model: 'MiniMax-Hailuo-02', prompt: 'wave', duration: 6 }, answer: { status: 'pending' } },
];

describe('request shapes against the fakes', () => {
  it.each(rows.map((row) => [`${row.service} ${row.op} ${JSON.stringify(row.params)}`, row] as const))('%s', async (_name, row) => {
    const result = await clients[row.service]()[row.op](row.params);
    const request = posted(row.service);
    expect(request.path).toBe(row.path);
    expect(request.headers['content-type']).toBe('application/json');
    const auth = row.auth(row.service);
    if (auth instanceof RegExp) expect(request.headers.authorization).toMatch(auth);
    else expect(request.headers.authorization).toBe(auth);
    expect(request.json).toEqual(row.body);
    expect(request.status).toBeLessThan(300);
    if (row.answer instanceof RegExp) expect(result.resultUrl).toMatch(row.answer);
    else expect(result).toMatchObject(row.answer);
    if (result.status === 'pending') expect(result.taskId).not.toBe('');
    for (const secret of [key('openai'), fakes.credentials.kling.secretKey, key(row.service) ?? 'none']) {
      expect(lines.join('\n')).not.toContain(secret);
    }
  });

  it('the Kling token is the HS256 token the service takes, issued by the access key', async () => {
    const { accessKey, secretKey } = fakes.credentials.kling;
    await clients.kling().generateImage({ prompt: 'cat' });
    const sent = String(posted('kling').headers.authorization).slice('Bearer '.length);
    const [, payload] = sent.split('.');
    const claims = JSON.parse(Buffer.from(payload, 'base64url').toString('utf8'));
    expect(claims.iss).toBe(accessKey);
    expect(sent).toBe(klingToken(accessKey, secretKey, claims.nbf + 5));
  });
});
