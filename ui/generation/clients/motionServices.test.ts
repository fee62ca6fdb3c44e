// @vitest-environment node
// Leonardo, Adobe Firefly, OpenAI video, Pika and Haiper against their strict fakes: each client's
// published protocol as a table (method, path, credential, body, answer, followed task, result), the
// services' refusals shown with their own text, and the services with no API to call sending nothing.
import { beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../base/bridge', () => ({ invoke: vi.fn(), isHostAvailable: vi.fn(() => false) }));

import type { RecordedRequest } from '../../../tests/fakes/index.mjs';
import { AdobeFireflyAdapter, FIREFLY_MISSING_KEYS } from './firefly/adobeFireflyAdapter';
import { forgetFireflyTokens } from './firefly/fireflyToken';
import { HAIPER_API_CLOSED, HaiperAIAdapter } from './haiper/haiperAIAdapter';
import { GENERATION_NOT_FOUND, LEONARDO_MODEL_ID, LEONARDO_NEEDS_UPLOAD, LeonardoAIAdapter } from './leonardo/leonardoAIAdapter';
import { OpenAISoraAdapter, SORA_RETIRED } from './openai/openAISoraAdapter';
import { PIKA_NO_PUBLIC_API, PikaLabsAdapter } from './pika/pikaLabsAdapter';
import { fakesWithConsole } from '../../test/fakesTestbed';

const testbed = fakesWithConsole();
// The fakes start in beforeAll; this reads through to them at each use.
const fakes = new Proxy({} as ReturnType<typeof testbed.fakes>, { get: (_target, name) => Reflect.get(testbed.fakes(), name) });
beforeEach(() => forgetFireflyTokens());

const leonardo = (key = fakes.credentials.leonardo.apiKey) => new LeonardoAIAdapter(key, fakes.bases.leonardo);
const firefly = (secret = fakes.credentials.firefly.clientSecret) =>
  new AdobeFireflyAdapter({ clientId: fakes.credentials.firefly.clientId, clientSecret: secret }, fakes.bases.firefly, fakes.bases.fireflyIms);
const PNG_DATA = 'data:image/png;base64,iVBORw0KGgo=';
const secrets = () => [fakes.credentials.leonardo.apiKey, fakes.credentials.firefly.clientSecret];

/** Nothing that left the client or was written down holds a secret. */
function expectNoSecretShown(arrivals: RecordedRequest[], ...texts: Array<string | undefined>) {
  const shown = [...testbed.lines(), ...arrivals.map((r) => r.url), ...texts.map((t) => t ?? '')].join('\n');
  for (const secret of secrets()) expect(shown).not.toContain(secret);
}

const bearerOf = (service: string) => (r: RecordedRequest) => r.headers.authorization === `Bearer ${fakes.credentials[service].apiKey}`;
const fireflyCredential = (r: RecordedRequest) =>
  r.headers['x-api-key'] === fakes.credentials.firefly.clientId && /^Bearer eyJ\.ims-fake\./.test(r.headers.authorization ?? '');

interface ProtocolRow {
  name: string;
  service: string;
  client: () => any;
  op: 'generateImage' | 'generateVideo';
  params: Record<string, unknown>;
  /** Every arrival at the service, in order, with its status reads until the result. */
  requests: string[];
  carries: (r: RecordedRequest) => boolean;
  body: Record<string, unknown>;
  result: RegExp;
}

const rows: ProtocolRow[] = [
  { name: 'Leonardo text to image', service: 'leonardo', client: () => leonardo(), op: 'generateImage',
    params: { prompt: 'cat', aspectRatio: '16:9', negativePrompt: 'blur' },
    requests: ['POST /api/rest/v1/generations', 'GET /api/rest/v1/generations/:id', 'GET /api/rest/v1/generations/:id'], carries: bearerOf('leonardo'),
    body: { prompt: 'cat', modelId: LEONARDO_MODEL_ID, width: 1472, height: 832, num_images: 1, contrast: 3.5, negative_prompt: 'blur' },
    result: /\/media\/image\.png$/ },
  { name: 'Leonardo text to video', service: 'leonardo', client: () => leonardo(), op: 'generateVideo', params: { prompt: 'wave', duration: 10 },
    requests: ['POST /api/rest/v2/generations', 'GET /api/rest/v1/generations/:id', 'GET /api/rest/v1/generations/:id'], carries: bearerOf('leonardo'),
    body: { model: 'hailuo-2_3', public: false, parameters: { prompt: 'wave', mode: 'RESOLUTION_1080', duration: 6, width: 1920, height: 1080 } },
    result: /\/media\/clip\.mp4$/ },
  { name: 'Firefly text to image', service: 'firefly', client: () => firefly(), op: 'generateImage', params: { prompt: 'cat', aspectRatio: '4:3' },
    requests: ['POST /v3/images/generate-async', 'GET /v3/status/:id', 'GET /v3/status/:id', 'GET /v3/status/:id'], carries: fireflyCredential,
    body: { prompt: 'cat', numVariations: 1, size: { width: 2304, height: 1792 }, contentClass: 'photo' }, result: /\/media\/image\.png$/ },
  { name: 'Firefly image guided by a picture address', service: 'firefly', client: () => firefly(), op: 'generateImage',
    params: { prompt: 'cat', generationMode: 'image_to_image', referenceImages: ['https://img.example/a.png'] },
    requests: ['POST /v3/images/generate-async', 'GET /v3/status/:id', 'GET /v3/status/:id', 'GET /v3/status/:id'], carries: fireflyCredential,
    body: { prompt: 'cat', numVariations: 1, size: { width: 2048, height: 2048 }, contentClass: 'photo',
      structure: { imageReference: { source: { url: 'https://img.example/a.png' } }, strength: 50 } }, result: /\/media\/image\.png$/ },
  { name: 'Firefly image in the style of picture data, uploaded first', service: 'firefly', client: () => firefly(), op: 'generateImage',
    params: { prompt: 'cat', generationMode: 'reference', referenceImage: PNG_DATA },
    requests: ['POST /v2/storage/image', 'POST /v3/images/generate-async', 'GET /v3/status/:id', 'GET /v3/status/:id', 'GET /v3/status/:id'],
    carries: fireflyCredential,
    body: { prompt: 'cat', numVariations: 1, size: { width: 2048, height: 2048 }, contentClass: 'photo',
      style: { imageReference: { source: { uploadId: expect.stringMatching(/^[0-9a-f-]{36}$/) } }, strength: 50 } }, result: /\/media\/image\.png$/ },
  { name: 'Firefly video from a first frame', service: 'firefly', client: () => firefly(), op: 'generateVideo',
    params: { prompt: 'wave', aspectRatio: '9:16', startImage: 'https://img.example/f.png', duration: 8 },
    requests: ['POST /v3/videos/generate', 'GET /v3/status/:id', 'GET /v3/status/:id', 'GET /v3/status/:id'], carries: fireflyCredential,
    body: { prompt: 'wave', sizes: [{ width: 1080, height: 1920 }],
      image: { conditions: [{ placement: { position: 0 }, source: { url: 'https://img.example/f.png' } }] } }, result: /\/media\/clip\.mp4$/ },
];

describe('published protocols against the strict fakes', () => {
  it.each(rows.map((row) => [row.name, row] as const))('%s: submitted, pending, followed to its result', async (_name, row) => {
    const client = row.client();
    const pending = await client[row.op](row.params);
    expect(pending).toEqual({ taskId: expect.any(String), status: 'pending' });
    expect(pending.taskId).not.toBe('');
    const progress: number[] = [];
    const done = await client.pollTaskStatus(pending.taskId, (p: number) => progress.push(p), 10, 1);
    expect(done).toEqual({ taskId: pending.taskId, status: 'completed', resultUrl: expect.stringMatching(row.result) });
    expect(progress.at(-1)).toBe(100);

    const arrivals = fakes.requests({ service: row.service });
    expect(arrivals.map((r) => `${r.method} ${r.path.replace(pending.taskId, ':id')}`)).toEqual(row.requests);
    expect(arrivals.every(row.carries)).toBe(true);
    const submission = arrivals.find((r) => r.method === 'POST' && r.json);
    expect(submission!.headers['content-type']).toBe('application/json');
    expect(submission!.json).toEqual(row.body);
    expectNoSecretShown(fakes.requests(), done.error);
  });

  it('Firefly asks the identity service once for a token and reuses it until it runs out', async () => {
    await firefly().generateImage({ prompt: 'a' });
    await firefly().generateImage({ prompt: 'b' });
    const asked = fakes.requests({ service: 'fireflyIms' });
    expect(asked).toHaveLength(1);
    expect(asked[0].headers['content-type']).toBe('application/x-www-form-urlencoded');
    expect(Object.fromEntries(new URLSearchParams(asked[0].body))).toMatchObject({
      grant_type: 'client_credentials', client_id: fakes.credentials.firefly.clientId, scope: expect.stringContaining('firefly_api'),
    });
    // A token about to run out is not used: a new one is asked for.
    forgetFireflyTokens();
    fakes.behaviour('fireflyIms', { expiresIn: 60 });
    await firefly().generateImage({ prompt: 'c' });
    await firefly().generateImage({ prompt: 'd' });
    expect(fakes.requests({ service: 'fireflyIms' })).toHaveLength(3);
    expect(fakes.requests({ service: 'firefly' }).every(fireflyCredential)).toBe(true);
  });
});

describe('refusals are shown with the service text', () => {
  it.each([
    ['Leonardo, a wrong key', () => leonardo('wrong-key').generateImage({ prompt: 'cat' }), 'leonardo',
      'API Error: 401 - {"error":"Authentication hook unauthorized this request","path":"$","code":"access-denied"}'],
    ['Leonardo, an empty prompt', () => leonardo().generateVideo({ prompt: '' }), 'leonardo',
      'API Error: 400 - {"error":"Invalid value for parameters.prompt","path":"$","code":"validation-failed"}'],
    ['Firefly, a wrong client secret', () => firefly('wrong-secret').generateImage({ prompt: 'cat' }), 'fireflyIms',
      'Adobe IMS 未签发访问令牌 (401): invalid_client: invalid client_secret parameter'],
    ['Firefly, an empty prompt', () => firefly().generateImage({ prompt: '' }), 'firefly', 'API Error: 400 - request body is invalid: prompt'],
  ] as const)('%s', async (_name, run, service, text) => {
    const result = await run();
    expect(result).toEqual({ taskId: '', status: 'failed', error: text });
    expect(fakes.requests({ service }).at(-1)!.status).toBeGreaterThanOrEqual(400);
    expect(fakes.requests({ service: 'firefly', method: 'POST' }).filter((r) => (r.status as number) < 300)).toEqual([]);
    expectNoSecretShown(fakes.requests(), result.error);
  });

  it('a failed task ends with the service reason; an unknown Leonardo generation is not found', async () => {
    fakes.taskPlan('firefly', ['running', { status: 'failed', error: 'The request was rejected by the content filter' }], 'task');
    const client = firefly();
    const pending = await client.generateImage({ prompt: 'cat' });
    expect(await client.pollTaskStatus(pending.taskId, undefined, 10, 1)).toEqual({
      taskId: pending.taskId, status: 'failed', error: 'The request was rejected by the content filter',
    });
    expect(await leonardo().getTaskStatus({ taskId: 'nope' })).toMatchObject({ status: 'failed', error: GENERATION_NOT_FOUND });
  });
});

describe('what cannot be sent is never sent', () => {
  it.each([
    ['OpenAI video: the Videos API is shut down', () => new OpenAISoraAdapter(fakes.credentials.openai.apiKey, fakes.bases.openaiImages).generateVideo({ prompt: 'wave' }), SORA_RETIRED],
    ['Pika video: no API of its own', () => new PikaLabsAdapter('pk-key', 'http://127.0.0.1:9/pika').generateVideo({ prompt: 'wave' }), PIKA_NO_PUBLIC_API],
    ['Pika image', () => new PikaLabsAdapter('pk-key').generateImage({ prompt: 'cat' }), PIKA_NO_PUBLIC_API],
    ['Haiper video: the service is closed', () => new HaiperAIAdapter('hp-key', 'http://127.0.0.1:9/haiper').generateVideo({ prompt: 'wave' }), HAIPER_API_CLOSED],
    ['Haiper image', () => new HaiperAIAdapter('hp-key').generateImage({ prompt: 'cat' }), HAIPER_API_CLOSED],
    ['Leonardo picture references need an upload to Leonardo', () => leonardo().generateImage({ prompt: 'cat', generationMode: 'reference', referenceImage: PNG_DATA }), LEONARDO_NEEDS_UPLOAD],
    ['Leonardo start frames too', () => leonardo().generateVideo({ prompt: 'wave', startImage: 'https://img.example/f.png' }), LEONARDO_NEEDS_UPLOAD],
    ['Firefly without its secret', () => new AdobeFireflyAdapter({ clientId: 'id', clientSecret: ' ' }, fakes.bases.firefly, fakes.bases.fireflyIms).generateImage({ prompt: 'cat' }), FIREFLY_MISSING_KEYS],
  ] as const)('%s', async (_name, run, text) => {
    expect(await run()).toEqual({ taskId: '', status: 'failed', error: text });
    expect(fakes.requests()).toEqual([]);
  });

  it('the closed services answer their reason to a status read as well, without asking', async () => {
    expect(await new PikaLabsAdapter('k').checkStatus('t')).toEqual({ status: 'failed', progress: 0, error: PIKA_NO_PUBLIC_API });
    expect(await new HaiperAIAdapter('k').getTaskStatus({ taskId: 't' })).toMatchObject({ status: 'failed', error: HAIPER_API_CLOSED });
    expect(await new OpenAISoraAdapter('k').checkStatus('t')).toEqual({ status: 'failed', progress: 0, error: SORA_RETIRED });
    expect(fakes.requests()).toEqual([]);
  });
});

it('status words and texts of Leonardo and Firefly', () => {
  const ff = firefly();
  const leo = leonardo();
  expect(['RUNNING', 'succeeded', 'pending', 'failed', 'canceled'].map((w) => ff.mapStatus(w))).toEqual(['processing', 'completed', 'pending', 'failed', 'failed']);
  expect(['COMPLETE', 'complete', 'PENDING', 'weird'].map((w) => leo.getStatusMessage(w))).toEqual(['生成完成', '生成完成', '任务等待中...', '状态: weird']);
  expect(['COMPLETE', 'FAILED', 'PENDING'].map((w) => leo.mapStatus(w))).toEqual(['completed', 'failed', 'pending']);
});
