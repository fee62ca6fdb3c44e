import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { generationClock } from '../clients/generationClock';
import { REGISTRY_SEEDREAM_MODEL, SEEDREAM_NO_VIDEOS } from '../clients/seedream/seedreamGenerator';
import { generateImage, generateVideo } from './generatorRegistry';

const KEY = 'seedream-registry-key';

beforeEach(() => {
  for (const channel of ['log', 'info', 'warn', 'error'] as const) vi.spyOn(console, channel).mockImplementation(() => {});
  vi.spyOn(generationClock, 'sleep').mockResolvedValue(undefined);
});

afterEach(() => vi.unstubAllGlobals());

function stubAnswers(...answers: unknown[]) {
  const fetch = vi.fn(async () => new Response(JSON.stringify(answers.length > 1 ? answers.shift() : answers[0]), { status: 200 }));
  vi.stubGlobal('fetch', fetch);
  return fetch;
}

it('a Seedream image run answers the image of the answer as its result, with the registry model', async () => {
  const fetch = stubAnswers({ data: [{ url: 'https://img/seed.png' }] });
  expect(await generateImage({ modelProvider: 'seedream', prompt: 'cat' }, { seedream: { apiKey: KEY } })).toMatchObject({
    status: 'completed',
    resultUrl: 'https://img/seed.png',
  });
  expect(fetch).toHaveBeenCalledTimes(1);
  const [url, init] = fetch.mock.calls[0] as unknown as [string, RequestInit];
  expect(url).toBe('https://ark.cn-beijing.volces.com/api/v3/images/generations');
  expect(JSON.parse(String(init.body))).toMatchObject({ model: REGISTRY_SEEDREAM_MODEL, prompt: 'cat', size: '2K' });
});

it('a refused Seedream run fails with the service\'s message; nothing is read afterwards', async () => {
  const fetch = vi.fn(async () => new Response(JSON.stringify({ error: { code: 'InvalidParameter', message: 'bad prompt' } }), { status: 400 }));
  vi.stubGlobal('fetch', fetch);
  expect(await generateImage({ modelProvider: 'seedream', prompt: 'cat' }, { seedream: KEY })).toMatchObject({
    status: 'failed',
    error: '请求失败 (400): bad prompt',
  });
  expect(fetch).toHaveBeenCalledTimes(1);
});

it('Seedream makes no videos', async () => {
  const fetch = stubAnswers({});
  expect(await generateVideo({ modelProvider: 'seedream', prompt: 'cat' }, { seedream: KEY })).toMatchObject({ status: 'failed', error: SEEDREAM_NO_VIDEOS });
  expect(fetch).not.toHaveBeenCalled();
});
