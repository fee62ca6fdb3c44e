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

it('a Seedream image run answers the submitted image as its result, with the registry model', async () => {
  const fetch = stubAnswers({ data: [{ url: 'https://img/seed.png' }] });
  expect(await generateImage({ modelProvider: 'seedream', prompt: 'cat' }, { seedream: { apiKey: KEY } })).toMatchObject({
    status: 'completed',
    resultUrl: 'https://img/seed.png',
  });
  expect(JSON.parse(String((fetch.mock.calls[0] as unknown as [string, RequestInit])[1].body))).toMatchObject({ model: REGISTRY_SEEDREAM_MODEL, Prompt: 'cat' });
});

it('a pending Seedream run is followed under the service task id to its first image', async () => {
  const fetch = stubAnswers({ id: 'sdr-9', data: [] }, { status: 'completed', output: { images: ['https://img/a.png', 'https://img/b.png'] } });
  expect(await generateImage({ modelProvider: 'seedream', prompt: 'cat' }, { seedream: KEY })).toMatchObject({
    taskId: 'sdr-9',
    status: 'completed',
    resultUrl: 'https://img/a.png',
  });
  expect((fetch.mock.calls[1] as unknown as [string])[0]).toMatch(/\/image\/generation\/sdr-9$/);
});

it('Seedream makes no videos', async () => {
  const fetch = stubAnswers({});
  expect(await generateVideo({ modelProvider: 'seedream', prompt: 'cat' }, { seedream: KEY })).toMatchObject({ status: 'failed', error: SEEDREAM_NO_VIDEOS });
  expect(fetch).not.toHaveBeenCalled();
});
