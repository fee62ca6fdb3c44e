import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../base/bridge', () => ({ invoke: vi.fn(), isHostAvailable: vi.fn(() => false) }));

import { invoke, isHostAvailable } from '../../base/bridge';
import { RequestFailure } from './requestFailure';
import { sendServiceRequest, type ServiceRequest } from './serviceRequest';
import { hangingFetch } from '../../test/clientTestSupport';

const invokeMock = vi.mocked(invoke);
const hostMock = vi.mocked(isHostAvailable);
let fetchMock: ReturnType<typeof vi.fn>;

beforeEach(() => {
  fetchMock = vi.fn(async () => new Response('{"ok":true}', { status: 200, headers: { 'Content-Type': 'application/json' } }));
  vi.stubGlobal('fetch', fetchMock);
  invokeMock.mockReset();
  hostMock.mockReturnValue(false);
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

async function failureOf(promise: Promise<unknown>): Promise<RequestFailure> {
  try {
    await promise;
  } catch (error) {
    expect(error).toBeInstanceOf(RequestFailure);
    return error as RequestFailure;
  }
  throw new Error('the request did not fail');
}

describe('in the program', () => {
  beforeEach(() => hostMock.mockReturnValue(true));

  it.each([
    {
      name: 'a text body with the credential',
      request: { url: 'https://svc.example/v1/jobs', method: 'POST', headers: { Authorization: 'Bearer sk-1' }, body: '{"a":1}' },
      sent: { url: 'https://svc.example/v1/jobs', method: 'POST', headers: { Authorization: 'Bearer sk-1' }, body: '{"a":1}' },
    },
    {
      name: 'a byte body as base64',
      request: { url: 'https://svc.example/upload', method: 'POST', body: new Uint8Array([0, 255, 10]) },
      sent: { url: 'https://svc.example/upload', method: 'POST', headers: {}, bodyBase64: 'AP8K' },
    },
    {
      name: 'a read without a body',
      request: { url: 'https://svc.example/tasks/1' },
      sent: { url: 'https://svc.example/tasks/1', method: 'GET', headers: {} },
    },
  ])('sends $name through the host, never from the page', async ({ request, sent }) => {
    invokeMock.mockResolvedValue({ status: 200, headers: {}, body: '{}' });
    await sendServiceRequest(request as ServiceRequest);
    expect(invokeMock).toHaveBeenCalledWith('api_proxy', { request: sent });
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it.each([
    { name: 'a text answer', hostAnswer: { status: 404, headers: { 'Content-Type': 'application/json' }, body: '{"e":"no"}' }, text: '{"e":"no"}', bytes: [123, 34, 101, 34, 58, 34, 110, 111, 34, 125] },
    { name: 'a byte answer', hostAnswer: { status: 200, headers: { 'content-type': 'audio/mpeg' }, body: '', bodyBytes: new Uint8Array([0x49, 0x44, 0x33]) }, text: 'ID3', bytes: [0x49, 0x44, 0x33] },
    { name: 'bytes handed over as a list', hostAnswer: { status: 200, headers: {}, body: '', bodyBytes: [104, 105] }, text: 'hi', bytes: [104, 105] },
  ])('reads $name', async ({ hostAnswer, text, bytes }) => {
    invokeMock.mockResolvedValue(hostAnswer);
    const answer = await sendServiceRequest({ url: 'https://svc.example/x' });
    expect(answer.status).toBe(hostAnswer.status);
    expect(Object.keys(answer.headers).every((name) => name === name.toLowerCase())).toBe(true);
    expect(answer.text()).toBe(text);
    expect([...answer.bytes()]).toEqual(bytes);
  });

  it.each([
    { refusal: 'API请求失败: Failed to connect to svc.example port 443', delivered: false },
    { refusal: 'API请求失败: Operation timed out after 30000 milliseconds', delivered: true },
    { refusal: '读取响应失败: connection reset', delivered: true },
    { refusal: 'body 与 bodyBase64 不能同时提供', delivered: false },
  ])('reads the refusal "$refusal"', async ({ refusal, delivered }) => {
    invokeMock.mockRejectedValue(refusal);
    const failure = await failureOf(sendServiceRequest({ url: 'https://svc.example/x', method: 'POST', body: '{}' }));
    expect(failure).toMatchObject({ message: refusal, delivered, aborted: false });
  });

  it('stops waiting for the host at the time limit', async () => {
    vi.useFakeTimers();
    invokeMock.mockReturnValue(new Promise(() => {}));
    const sent = failureOf(sendServiceRequest({ url: 'https://svc.example/x', timeoutMs: 5000 }));
    await vi.advanceTimersByTimeAsync(5000);
    expect(await sent).toMatchObject({ message: '请求超时 (5000ms)', delivered: true, aborted: true });
  });
});

describe('in a plain browser', () => {
  it('fetches with the request own headers and body', async () => {
    const body = new Uint8Array([1, 2, 3]);
    await sendServiceRequest({ url: 'https://svc.example/up', method: 'PUT', headers: { 'x-api-key': 'k' }, body });
    expect(fetchMock).toHaveBeenCalledWith('https://svc.example/up', expect.objectContaining({ method: 'PUT', headers: { 'x-api-key': 'k' }, body }));
    expect(invokeMock).not.toHaveBeenCalled();
  });

  it('answers every status with lower-case header names', async () => {
    fetchMock.mockResolvedValue(new Response('{"message":"bad"}', { status: 401, headers: { 'X-Request-Id': 'r1' } }));
    const answer = await sendServiceRequest({ url: 'https://svc.example/x' });
    expect(answer.status).toBe(401);
    expect(answer.headers['x-request-id']).toBe('r1');
    expect(answer.json()).toEqual({ message: 'bad' });
  });

  it('reads a network failure as not delivered', async () => {
    fetchMock.mockRejectedValue(new TypeError('Failed to fetch'));
    expect(await failureOf(sendServiceRequest({ url: 'https://svc.example/x', method: 'POST', body: '{}' }))).toMatchObject({
      message: 'Failed to fetch',
      delivered: false,
      aborted: false,
    });
  });

  it('aborts the fetch at the time limit', async () => {
    vi.useFakeTimers();
    const hanging = hangingFetch();
    vi.stubGlobal('fetch', hanging);
    const sent = failureOf(sendServiceRequest({ url: 'https://svc.example/x', timeoutMs: 1000 }));
    await vi.advanceTimersByTimeAsync(1000);
    expect(await sent).toMatchObject({ message: '请求超时 (1000ms)', aborted: true });
    expect((hanging.mock.calls[0][1] as RequestInit).signal?.aborted).toBe(true);
  });
});

describe('either road', () => {
  it.each([{ host: true }, { host: false }])('is cancelled by its signal (host $host)', async ({ host }) => {
    hostMock.mockReturnValue(host);
    invokeMock.mockReturnValue(new Promise(() => {}));
    vi.stubGlobal('fetch', hangingFetch());
    const controller = new AbortController();
    const sent = failureOf(sendServiceRequest({ url: 'https://svc.example/x', signal: controller.signal }));
    controller.abort();
    expect(await sent).toMatchObject({ message: '请求已取消', aborted: true });
  });

  it.each([{ host: true }, { host: false }])('sends nothing once already cancelled (host $host)', async ({ host }) => {
    hostMock.mockReturnValue(host);
    const controller = new AbortController();
    controller.abort();
    expect(await failureOf(sendServiceRequest({ url: 'https://svc.example/x', signal: controller.signal }))).toMatchObject({
      aborted: true,
      delivered: false,
    });
    expect(invokeMock).not.toHaveBeenCalled();
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it('refuses an answer that is not JSON when JSON is asked for', async () => {
    fetchMock.mockResolvedValue(new Response('<html>', { status: 502 }));
    const answer = await sendServiceRequest({ url: 'https://svc.example/x' });
    let thrown: unknown;
    try {
      answer.json();
    } catch (error) {
      thrown = error;
    }
    expect(thrown).toMatchObject({ message: '响应不是有效的JSON: <html>', delivered: true, status: 502 });
  });
});
