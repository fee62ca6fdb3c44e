import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../../base/bridge', () => ({ invoke: vi.fn(), isHostAvailable: vi.fn(() => false) }));

import { toHuaweiVideoSize } from '../ark/arkStatus';
import { HuaweiVideoAdapter } from './huaweiVideoAdapter';
import { UUID_KEY } from '../../../test/clientTestSupport';

beforeEach(() => {
  for (const channel of ['log', 'info', 'warn', 'error'] as const) vi.spyOn(console, channel).mockImplementation(() => {});
});

afterEach(() => {
  vi.useRealTimers();
});

function submitted(client: { postRequest: (...args: never[]) => Promise<unknown> }, answer: unknown = { id: 'task-1' }) {
  return vi.spyOn(client, 'postRequest').mockResolvedValue(answer as never);
}

it.each([
  ['480p', '480x832'],
  ['720p', '720x1280'],
  ['1080p', '1080x1920'],
  ['16:9', '1280x720'],
  ['9:16', '720x1280'],
  ['1:1', '1024x1024'],
  ['4:3', '1024x768'],
  ['3:4', '768x1024'],
  ['4:5', '768x960'],
  ['21:9', '1920x816'],
  ['2k', '720x1280'],
])('%s is the ModelArts size %s', (value, size) => {
  expect(toHuaweiVideoSize(value)).toBe(size);
});

describe('HuaweiVideoAdapter', () => {
  it.each([
    { params: { prompt: 'p' }, body: { model: 'Wan2.2-T2V-A14B', input: { prompt: 'p' } } },
    {
      params: { duration: 5, seed: -1 },
      body: { model: 'Wan2.2-T2V-A14B', input: { prompt: '' }, parameters: { duration: 5, seed: -1 } },
    },
    {
      params: { resolution: '21:9', fps: 24 },
      body: { model: 'Wan2.2-T2V-A14B', input: { prompt: '' }, parameters: { fps: 24, size: '1920x816' } },
    },
  ])('sends $body', async ({ params, body }) => {
    const client = new HuaweiVideoAdapter('maas-key');
    const post = submitted(client, { task_id: 'hw-1' });
    expect(await client.generateVideo(params)).toEqual({ taskId: 'hw-1', status: 'pending' });
    expect(post).toHaveBeenCalledWith('/video/generations', body);
  });

  it('refuses images', async () => {
    expect(await new HuaweiVideoAdapter('k').generateImage({})).toMatchObject({ status: 'failed', error: '华为云 ModelArts 暂不支持图片生成' });
  });

  it('an error record fails with its message, else its code', async () => {
    const client = new HuaweiVideoAdapter('k');
    submitted(client, { error: { code: 'E1' } });
    expect((await client.generateVideo({})).error).toBe('E1');
  });

  it('reports its own progress steps', async () => {
    const client = new HuaweiVideoAdapter('k');
    vi.spyOn(client, 'getRequest').mockResolvedValueOnce({ status: 'queued', output: { progress: 77 } });
    expect(await client.getTaskStatus({ taskId: 't' })).toMatchObject({ status: 'pending', progress: 10, message: '任务等待中...' });
  });

  it('never reaches the ARK proxy, even with a UUID key: its key goes to its own service through the host', async () => {
    const { invoke, isHostAvailable } = await import('../../../base/bridge');
    vi.mocked(isHostAvailable).mockReturnValue(true);
    vi.mocked(invoke).mockResolvedValue({ status: 200, headers: {}, body: '{"id":"x"}' });
    await new HuaweiVideoAdapter(UUID_KEY).generateVideo({ prompt: 'p' });
    expect(vi.mocked(invoke).mock.calls.map(([command]) => command)).toEqual(['api_proxy']);
    expect(vi.mocked(invoke).mock.calls[0][1]).toMatchObject({
      request: { url: expect.stringMatching(/\/video\/generations$/), headers: { Authorization: `Bearer ${UUID_KEY}` } },
    });
    vi.mocked(isHostAvailable).mockReturnValue(false);
  });
});

