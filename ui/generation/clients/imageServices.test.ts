// @vitest-environment node
// Stability AI, Ideogram and Recraft against their strict fakes. Each client's protocol is its table:
// method, path, credential scheme, required fields and value forms, the answer and the field the result
// is read from; then refusals with the service's own text, references, and keys kept out of every text.
import { beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../base/bridge', () => ({ invoke: vi.fn(), isHostAvailable: vi.fn(() => false) }));

import { type Fakes, type RecordedRequest } from '../../../tests/fakes/index.mjs';
import { fakesWithConsole } from '../../test/fakesTestbed';
import { IdeogramAdapter } from './ideogram/ideogramAdapter';
import { RecraftAIAdapter } from './recraft/recraftAIAdapter';
import { StabilityAIAdapter } from './stability/stabilityAIAdapter';

const testbed = fakesWithConsole();
let fakes: Fakes;
let lines: string[];
beforeEach(() => {
  fakes = testbed.fakes();
  lines = testbed.lines();
});

const key = (service: string) => fakes.credentials[service].apiKey;
const PICTURE = `data:image/png;base64,${Buffer.from('fake picture bytes').toString('base64')}`;
const STYLE_ID = '229b2a75-05e4-4580-85f9-b47ee521a00d';

const clients: Record<string, (apiKey?: string) => any> = {
  recraft: (apiKey = key('recraft')) => new RecraftAIAdapter(apiKey, fakes.bases.recraft),
  stability: (apiKey = key('stability')) => new StabilityAIAdapter(apiKey, fakes.bases.stability),
  ideogram: (apiKey = key('ideogram')) => new IdeogramAdapter(apiKey, fakes.bases.ideogram),
};

interface ProtocolRow {
  service: string;
  params: Record<string, unknown>;
  path: string;
  /** The credential as the service takes it. */
  credential: (service: string) => Record<string, string>;
  /** The JSON body, or the multipart form's fields (files by type). */
  json?: Record<string, unknown>;
  form?: Record<string, unknown>;
  /** Where the picture comes from in the answer. */
  result: RegExp;
}

const bearer = (service: string) => ({ authorization: `Bearer ${key(service)}` });
const bearerAskingJson = (service: string) => ({ ...bearer(service), accept: 'application/json' });
const apiKeyHeader = (service: string) => ({ 'api-key': key(service) });
const BASE64_PNG = /^data:image\/png;base64,iVBOR/;
const MEDIA_PICTURE = /^http:\/\/127\.0\.0\.1:\d+\/media\/image\.png$/;
const aPicture = { filename: expect.stringMatching(/^reference\.png$/), type: 'image/png', size: 18 };

const table: ProtocolRow[] = [
  // Recraft: JSON generations answered at once with data[0].url; a picture to change goes as multipart.
  { service: 'recraft', params: { prompt: 'cat', aspectRatio: '16:9' }, path: '/v1/images/generations', credential: bearer,
    json: { prompt: 'cat', model: 'recraftv3', style: 'realistic_image', size: '1820x1024', n: 1 }, result: MEDIA_PICTURE },
  { service: 'recraft', params: { prompt: 'cat', aspectRatio: '21:9', negativePrompt: 'blur', style: STYLE_ID }, path: '/v1/images/generations',
    credential: bearer, json: { prompt: 'cat', model: 'recraftv3', style_id: STYLE_ID, size: '1024x1024', n: 1, negative_prompt: 'blur' },
    result: MEDIA_PICTURE },
  { service: 'recraft', params: { prompt: 'cat', generationMode: 'image_to_image', referenceImage: PICTURE, style: 'digital_illustration' },
    path: '/v1/images/imageToImage', credential: bearer,
    form: { image: aPicture, prompt: 'cat', strength: '0.5', model: 'recraftv3', style: 'digital_illustration' }, result: MEDIA_PICTURE },
  // Stability AI: multipart to the model's endpoint, JSON asked for, the picture read from `image` (base64).
  { service: 'stability', params: { prompt: 'cat', negativePrompt: 'x', aspectRatio: '4:3', seed: 7 }, path: '/v2beta/stable-image/generate/core',
    credential: bearerAskingJson, form: { prompt: 'cat', negative_prompt: 'x', seed: '7', output_format: 'png', aspect_ratio: '5:4' }, result: BASE64_PNG },
  { service: 'stability', params: { prompt: 'cat', modelId: 'stable-image-ultra', aspectRatio: '21:9', seed: -1 },
    path: '/v2beta/stable-image/generate/ultra', credential: bearerAskingJson,
    form: { prompt: 'cat', output_format: 'png', aspect_ratio: '21:9' }, result: BASE64_PNG },
  { service: 'stability', params: { prompt: 'cat', modelId: 'sd3.5-large', generationMode: 'reference', referenceImages: [PICTURE], aspectRatio: '16:9' },
    path: '/v2beta/stable-image/generate/sd3', credential: bearerAskingJson,
    form: { prompt: 'cat', output_format: 'png', model: 'sd3.5-large', mode: 'image-to-image', image: aPicture, strength: '0.6' }, result: BASE64_PNG },
  { service: 'stability', params: { prompt: 'cat', modelId: 'sd3.5-medium', aspectRatio: '9:16' }, path: '/v2beta/stable-image/generate/sd3',
    credential: bearerAskingJson, form: { prompt: 'cat', output_format: 'png', model: 'sd3.5-medium', mode: 'text-to-image', aspect_ratio: '9:16' },
    result: BASE64_PNG },
  // Ideogram 3.0: multipart with the key in Api-Key, answered at once with data[0].url; a picture to change is remixed.
  { service: 'ideogram', params: { prompt: 'cat', aspectRatio: '16:9', negativePrompt: 'text' }, path: '/v1/ideogram-v3/generate',
    credential: apiKeyHeader, form: { prompt: 'cat', aspect_ratio: '16x9', rendering_speed: 'DEFAULT', magic_prompt: 'AUTO', negative_prompt: 'text' },
    result: MEDIA_PICTURE },
  { service: 'ideogram', params: { prompt: 'cat', aspectRatio: '21:9', generationMode: 'image_to_image', referenceImage: PICTURE, seed: 3 },
    path: '/v1/ideogram-v3/remix', credential: apiKeyHeader,
    form: { prompt: 'cat', rendering_speed: 'DEFAULT', magic_prompt: 'AUTO', seed: '3', image: aPicture, image_weight: '50' }, result: MEDIA_PICTURE },
];

const submitted = (service: string): RecordedRequest => {
  const found = fakes.requests({ service, method: 'POST' });
  expect(found).toHaveLength(1);
  return found[0];
};

describe('published protocols, one row each', () => {
  it.each(table.map((row) => [`${row.service} ${row.path} ${JSON.stringify(row.params)}`, row] as const))('%s', async (_name, row) => {
    const result = await clients[row.service]().generateImage(row.params);
    expect(result).toMatchObject({ status: 'completed', resultUrl: expect.stringMatching(row.result) });
    const arrival = submitted(row.service);
    expect(arrival.path).toBe(row.path);
    expect(arrival.status).toBe(200);
    expect(arrival.headers).toMatchObject(row.credential(row.service));
    if (row.json) {
      expect(arrival.headers['content-type']).toBe('application/json');
      expect(arrival.json).toEqual(row.json);
    } else {
      expect(arrival.headers['content-type']).toMatch(/^multipart\/form-data; boundary=/);
      expect(arrival.form).toEqual(row.form);
    }
    expect(lines.join('\n')).not.toContain(key(row.service));
  });
});

describe('refusals come back with the service text, never with the key', () => {
  it.each([
    ['recraft', 'API Error: 401 - Not authenticated'],
    ['stability', 'API Error: 401 - authorization: invalid or missing API key'],
    ['ideogram', 'API Error: 401 - Not authorized to generate an image.'],
  ])('%s: a wrong key', async (service, text) => {
    const result = await clients[service]('wrong-key-text').generateImage({ prompt: 'cat' });
    expect(result).toEqual({ taskId: '', status: 'failed', error: text });
    expect(fakes.requests({ service })).toHaveLength(1);
  });

  it('recraft: a setting the model does not take is refused with its reason', async () => {
    fakes.script({ service: 'recraft', method: 'POST', status: 400, body: { code: 'invalid_request', message: 'style icon is not available for recraftv3' } });
    const result = await clients.recraft().generateImage({ prompt: 'cat' });
    expect(result).toMatchObject({ status: 'failed', error: 'API Error: 400 - style icon is not available for recraftv3' });
    expect(result.error).not.toContain(key('recraft'));
  });

  it('recraft: a style word of the node that is not Recraft\'s sends the default style', async () => {
    for (const style of ['none', 'icon', 'cinematic']) await clients.recraft().generateImage({ prompt: 'cat', style });
    expect(fakes.requests({ service: 'recraft' }).map((r) => r.json.style)).toEqual(['realistic_image', 'realistic_image', 'realistic_image']);
  });

  it('stability: the service refuses an empty prompt with its own words', async () => {
    const result = await clients.stability().generateImage({ prompt: '' });
    expect(result).toEqual({ taskId: '', status: 'failed', error: 'API Error: 400 - prompt: cannot be empty' });
  });

  it('stability: a filtered picture is a failure that says so', async () => {
    fakes.script({ service: 'stability', method: 'POST', status: 200, body: { image: 'iVBOR', finish_reason: 'CONTENT_FILTERED', seed: 1 } });
    expect(await clients.stability().generateImage({ prompt: 'cat' })).toMatchObject({ status: 'failed', error: expect.stringContaining('CONTENT_FILTERED') });
  });

  it('ideogram: a key sent the bearer way is not read by the service', async () => {
    const sent = await fetch(`${fakes.bases.ideogram}/v1/ideogram-v3/generate`, { method: 'POST', headers: bearer('ideogram'), body: new FormData() });
    expect(sent.status).toBe(401);
  });

  it('ideogram: an image that failed the safety check has no address and reads as no image', async () => {
    fakes.script({ service: 'ideogram', method: 'POST', status: 200, body: { created: 'now', data: [{ url: null, is_image_safe: false, seed: 1 }] } });
    expect(await clients.ideogram().generateImage({ prompt: 'cat' })).toMatchObject({ status: 'failed', error: 'No image generated' });
  });

  it('a reference picture that cannot be read sends nothing', async () => {
    for (const service of ['stability', 'ideogram', 'recraft']) {
      const params = { prompt: 'cat', modelId: 'sd3.5-large', generationMode: 'image_to_image', referenceImage: 'file:///etc/passwd' };
      expect(await clients[service]().generateImage(params)).toMatchObject({ status: 'failed', error: '参考图片无法读取' });
    }
    expect(fakes.requests()).toHaveLength(0);
  });

  it.each([
    ['recraft', 'Recraft.AI does not support video generation'],
    ['ideogram', 'Ideogram不支持视频生成'],
    ['stability', 'Stability AI 已停止图生视频接口 (Stable Video Diffusion)，无法生成视频'],
  ])('%s: no video is made and nothing is sent', async (service, text) => {
    expect(await clients[service]().generateVideo({ prompt: 'wave', referenceImage: PICTURE })).toEqual({ taskId: '', status: 'failed', error: text });
    expect(fakes.requests({ service })).toHaveLength(0);
  });
});
