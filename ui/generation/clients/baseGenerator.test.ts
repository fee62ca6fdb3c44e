import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../base/bridge', () => ({ invoke: vi.fn(), isHostAvailable: vi.fn(() => false) }));

import { invoke, isHostAvailable } from '../../base/bridge';
import { BaseGenerator, convertAspectRatioToSize, createFailedResult } from './baseGenerator';
import { UUID_KEY, answer, hangingFetch } from '../../test/clientTestSupport';

const invokeMock = vi.mocked(invoke);
const hostMock = vi.mocked(isHostAvailable);

/** A client of a bearer-key service. */
class OtherServiceClient extends BaseGenerator {
  constructor(config: ConstructorParameters<typeof BaseGenerator>[0]) {
    super(typeof config === 'object' ? { ...config, baseUrl: 'https://other.example/v1' } : config);
    if (typeof config !== 'object') this.baseUrl = 'https://other.example/v1';
  }
}

let fetchMock: ReturnType<typeof vi.fn>;

beforeEach(() => {
  for (const channel of ['log', 'info', 'warn', 'error'] as const) vi.spyOn(console, channel).mockImplementation(() => {});
  fetchMock = vi.fn(async () => answer(200, { ok: true }));
  vi.stubGlobal('fetch', fetchMock);
  invokeMock.mockReset();
  hostMock.mockReturnValue(false);
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

function commandsCalled(): string[] {
  return invokeMock.mock.calls.map(([command]) => command);
}

describe('request roads', () => {
  it.each([
    { name: 'a bearer key in the host', host: true, commands: ['api_proxy'], fetches: 0 },
    { name: 'a bearer key without the host', host: false, commands: [], fetches: 1 },
  ])('$name', async ({ host, commands, fetches }) => {
    hostMock.mockReturnValue(host);
    invokeMock.mockResolvedValue({ status: 200, headers: {}, body: '{"ok":true}' });
    await expect(new OtherServiceClient(UUID_KEY).postRequest('/images/generations', { prompt: 'p' })).resolves.toEqual({ ok: true });
    expect(commandsCalled()).toEqual(commands);
    expect(fetchMock).toHaveBeenCalledTimes(fetches);
  });

  it.each([
    { name: 'a bearer key', client: () => new OtherServiceClient('sk-secret'), auth: { Authorization: 'Bearer sk-secret' } },
    { name: 'a pair of another service (it has no scheme for one)', client: () => new OtherServiceClient({ accessKey: 'AK', secretKey: 'SK' }), auth: {} },
  ])('the host road carries the client\'s own credential: $name', async ({ client, auth }) => {
    hostMock.mockReturnValue(true);
    invokeMock.mockResolvedValue({ status: 200, headers: {}, body: '{}' });
    const sent = client();
    await sent.postRequest('/x', { a: 1 });
    const [command, args] = invokeMock.mock.calls[0];
    expect(command).toBe('api_proxy');
    expect(args).toEqual({
      request: { url: `${sent.baseUrl}/x`, method: 'POST', headers: { 'Content-Type': 'application/json', ...auth }, body: '{"a":1}' },
    });
    expect(JSON.stringify(args)).not.toMatch(/"AK"|"SK"/);
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it.each([
    { name: 'a record', body: { prompt: 'p', n: 1 }, sent: '{"prompt":"p","n":1}' },
    { name: 'a JSON text', body: '{"prompt":"p"}', sent: '{"prompt":"p"}' },
  ])('a body given as $name travels as JSON text on both roads', async ({ body, sent }) => {
    hostMock.mockReturnValue(true);
    invokeMock.mockResolvedValue({ status: 200, headers: {}, body: '{}' });
    await new OtherServiceClient('sk-other').postRequest('/b', body);
    hostMock.mockReturnValue(false);
    await new OtherServiceClient('sk-other').postRequest('/c', body);
    expect(invokeMock.mock.calls[0][1]).toMatchObject({ request: { body: sent } });
    expect(fetchMock.mock.calls[0][1].body).toBe(sent);
  });

  it('a direct request carries the bearer key only in its header', async () => {
    await new OtherServiceClient('sk-direct').postRequest('/gen', { a: 1 }, { headers: { 'X-Extra': '1' } });
    const [url, init] = fetchMock.mock.calls[0];
    expect(url).toBe('https://other.example/v1/gen');
    expect(init.headers).toEqual({ 'Content-Type': 'application/json', Authorization: 'Bearer sk-direct', 'X-Extra': '1' });
  });
});

describe('sending again', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });

  async function attemptTimes(method: 'GET' | 'POST', reply: () => Promise<Response>) {
    const start = Date.now();
    const times: number[] = [];
    fetchMock.mockImplementation(async () => {
      times.push(Date.now() - start);
      return reply();
    });
    const outcome = new OtherServiceClient('sk-x').request('/task', { method, body: method === 'POST' ? {} : undefined }).then(
      (value) => ({ value }),
      (error: Error) => ({ error: error.message }),
    );
    await vi.runAllTimersAsync();
    return { times, outcome: await outcome };
  }

  it.each([
    { method: 'POST', status: 503, times: [0, 1000, 3000, 7000] },
    { method: 'POST', status: 429, times: [0, 1000, 3000, 7000] },
    { method: 'POST', status: 502, times: [0, 1000, 3000, 7000] },
    { method: 'POST', status: 504, times: [0, 1000, 3000, 7000] },
    { method: 'POST', status: 500, times: [0] },
    { method: 'POST', status: 400, times: [0] },
    { method: 'POST', status: 401, times: [0] },
    { method: 'GET', status: 500, times: [0, 1000, 3000, 7000] },
  ] as const)('$method answered $status: attempts at $times', async ({ method, status, times }) => {
    const result = await attemptTimes(method, async () => answer(status, 'busy'));
    expect(result.times).toEqual(times);
    expect(result.outcome).toEqual({ error: `API Error: ${status} - busy` });
  });

  it('a POST that never reached the service is sent again', async () => {
    const result = await attemptTimes('POST', async () => {
      throw new TypeError('fetch failed');
    });
    expect(result.times).toEqual([0, 1000, 3000, 7000]);
  });

  it('a POST cut off after 60 s is not sent again; a GET is', async () => {
    const hang = hangingFetch();
    fetchMock.mockImplementation(hang);
    const post = new OtherServiceClient('sk-x').postRequest('/task', {}).catch((error: Error) => error.message);
    await vi.runAllTimersAsync();
    expect(await post).toBe('请求超时 (60000ms)');
    expect(hang).toHaveBeenCalledTimes(1);

    hang.mockClear();
    const get = new OtherServiceClient('sk-x').getRequest('/task/1').catch((error: Error) => error.message);
    await vi.runAllTimersAsync();
    expect(await get).toBe('请求超时 (60000ms)');
    expect(hang).toHaveBeenCalledTimes(4);
  });

  it('succeeds on a later attempt', async () => {
    const replies = [answer(503, 'busy'), answer(200, { id: 'ok' })];
    const result = await attemptTimes('POST', async () => replies.shift()!);
    expect(result.outcome).toEqual({ value: { id: 'ok' } });
    expect(result.times).toEqual([0, 1000]);
  });

  it.each([
    { name: 'POST answered 500', method: 'POST', proxy: { status: 500, body: 'boom' }, sends: 1 },
    { name: 'POST answered 401', method: 'POST', proxy: { status: 401, body: 'no key' }, sends: 1 },
    { name: 'POST answered 503', method: 'POST', proxy: { status: 503, body: 'busy' }, sends: 4 },
    { name: 'POST the host could not connect', method: 'POST', proxy: 'API请求失败: Could not resolve host: other.example', sends: 4 },
    { name: 'POST whose answer broke off', method: 'POST', proxy: '读取响应失败: Recv failure', sends: 1 },
    { name: 'GET answered 500', method: 'GET', proxy: { status: 500, body: 'boom' }, sends: 4 },
    { name: 'GET answered 404', method: 'GET', proxy: { status: 404, body: 'no task' }, sends: 1 },
  ] as const)('in the program, $name: sent $sends time(s) through the host, never from the page', async ({ method, proxy, sends }) => {
    hostMock.mockReturnValue(true);
    invokeMock.mockImplementation(async () => {
      if (typeof proxy === 'string') throw proxy;
      return { ...proxy, headers: {} };
    });
    const outcome = new OtherServiceClient('sk-x').request('/task', { method, body: method === 'POST' ? {} : undefined }).catch(() => 'failed');
    await vi.runAllTimersAsync();
    expect(await outcome).toBe('failed');
    expect(commandsCalled()).toEqual(Array(sends).fill('api_proxy'));
    expect(fetchMock).not.toHaveBeenCalled();
  });
});

describe('helpers', () => {
  it.each([
    ['1:1', '1920x1920'],
    ['3:4', '1440x1920'],
    ['4:3', '1920x1440'],
    ['16:9', '1920x1080'],
    ['9:16', '1080x1920'],
    ['21:9', '1920x1920'],
    [undefined, '1920x1920'],
  ])('ratio %s gives %s', (ratio, size) => {
    expect(convertAspectRatioToSize(ratio)).toBe(size);
  });

  it('width and height follow the size', () => {
    const client = new OtherServiceClient('k');
    expect(client.getWidthFromAspectRatio('9:16')).toBe(1080);
    expect(client.getHeightFromAspectRatio('9:16')).toBe(1920);
  });

  it('a failed result of a plain-text rejection carries that text', () => {
    expect(createFailedResult('refused')).toEqual({ taskId: '', status: 'failed', error: 'refused' });
    expect(createFailedResult(new Error('boom'), 't')).toEqual({ taskId: 't', status: 'failed', error: 'boom' });
  });

  it('availability needs a key or a whole pair', () => {
    expect(new OtherServiceClient('').isAvailable()).toBe(false);
    expect(new OtherServiceClient('k').isAvailable()).toBe(true);
    expect(new OtherServiceClient({ accessKey: 'a' }).isAvailable()).toBe(false);
    expect(new OtherServiceClient({ accessKey: 'a', secretKey: 'b' }).isAvailable()).toBe(true);
  });

  it('no log line carries a key', async () => {
    const lines: string[] = [];
    for (const channel of ['log', 'info', 'warn', 'error'] as const) {
      vi.spyOn(console, channel).mockImplementation((...args: unknown[]) => lines.push(JSON.stringify(args)));
    }
    hostMock.mockReturnValue(true);
    invokeMock.mockRejectedValue('API错误 (500 Internal Server Error): oops');
    await new OtherServiceClient(UUID_KEY).postRequest('/x', {}).catch(() => undefined);
    expect(lines.length).toBeGreaterThan(0);
    expect(lines.join('\n')).not.toContain(UUID_KEY);
  });
});
