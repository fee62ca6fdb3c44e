// @vitest-environment node
import { createServer, type IncomingHttpHeaders, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../base/bridge', () => ({ invoke: vi.fn(), isHostAvailable: vi.fn(() => false) }));

import { invoke, isHostAvailable } from '../../base/bridge';
import { generationClock } from './generationClock';
import { PROBE_TIMEOUT_MS, providerConnectionTester } from './providerConnectionTester';

let server: Server;
let base: string;
const received: IncomingHttpHeaders[] = [];
const paths: string[] = [];
const hanging: ServerResponse[] = [];
let requestArrived: () => void = () => {};

beforeAll(async () => {
  server = createServer((request, response) => {
    received.push(request.headers);
    paths.push(request.url ?? '');
    requestArrived();
    const path = request.url ?? '/';
    if (path.startsWith('/hang')) {
      hanging.push(response);
      return;
    }
    const status = Number(path.slice(1)) || 200;
    response.writeHead(status, { 'Content-Type': 'text/plain' }).end('answer');
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});

afterAll(async () => {
  for (const response of hanging) response.destroy();
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
});

beforeEach(() => {
  received.length = 0;
  paths.length = 0;
  vi.mocked(isHostAvailable).mockReturnValue(false);
  vi.mocked(invoke).mockReset();
});

describe('base-address probe', () => {
  it.each([
    { status: 200, success: true, message: 'luma 连接配置验证通过' },
    { status: 401, success: true, message: 'luma 连接配置验证通过' },
    { status: 403, success: true, message: 'luma 连接配置验证通过' },
    { status: 500, success: false, message: 'luma 服务响应异常: 500' },
  ])('an answer of $status', async ({ status, success, message }) => {
    const result = await providerConnectionTester.testConnection('luma', { apiKey: 'luma-secret', baseUrl: `${base}/${status}` });
    expect(result).toMatchObject({ success, message, provider: 'luma' });
    expect(received).toHaveLength(1);
    expect(received[0].authorization).toBeUndefined();
    expect(JSON.stringify(received[0])).not.toContain('luma-secret');
  });

  it('a service that hangs is given up after 8 s', async () => {
    const timers: Array<{ fire: () => void; ms: number }> = [];
    vi.spyOn(generationClock, 'setTimer').mockImplementation((fire, ms) => {
      timers.push({ fire, ms });
      return timers.length;
    });
    vi.spyOn(generationClock, 'clearTimer').mockImplementation(() => {});
    const arrived = new Promise<void>((resolve) => (requestArrived = resolve));
    const pending = providerConnectionTester.testConnection('openai', { apiKey: 'k', baseUrl: `${base}/hang` });
    await arrived;
    expect(timers.map((timer) => timer.ms)).toEqual([PROBE_TIMEOUT_MS]);
    timers[0].fire();
    const result = await pending;
    expect(result.success).toBe(false);
    expect(result.message).toMatch(/^openai 连接失败: /);
    expect(received[0].authorization).toBeUndefined();
  });

  it('a refused connection is a connection failure', async () => {
    const result = await providerConnectionTester.testConnection('sora', { apiKey: 'k', baseUrl: 'http://127.0.0.1:1' });
    expect(result.success).toBe(false);
    expect(result.message).toMatch(/^sora 连接失败: /);
  });

  it('inside the host the probe leaves through the host proxy without a credential', async () => {
    vi.mocked(isHostAvailable).mockReturnValue(true);
    vi.mocked(invoke).mockResolvedValue({ status: 401, headers: {}, body: '' });
    const result = await providerConnectionTester.testConnection('minimax', { apiKey: 'mm-secret', baseUrl: 'https://mm.example' });
    expect(result.success).toBe(true);
    expect(invoke).toHaveBeenCalledWith('api_proxy', { request: { url: 'https://mm.example', method: 'GET', headers: {} } });
  });
});

describe('credential checks', () => {
  it.each([
    { id: 'nope', config: {}, success: false, message: '未知的API提供商: nope' },
    { id: 'openai', config: { apiKey: 'k' }, success: true, message: 'openai 连接配置验证通过' },
    { id: 'openai', config: {}, success: false, message: 'API Key 不能为空' },
    { id: 'doubao', config: { apiKey: 'k' }, success: false, message: 'Access Key 和 Secret Key 不能为空' },
    { id: 'jimeng', config: { accessKey: 'a' }, success: false, message: 'AK 和 SK 不能为空' },
    { id: 'kling', config: { accessKey: 'a', secretKey: 's' }, success: true, message: '可灵AI连接配置验证通过' },
    { id: 'seedream', config: { apiKey: 'k' }, success: true, message: '即梦AI连接配置验证通过' },
    { id: 'midjourney', config: { apiKey: 'k' }, success: true, message: 'Midjourney 配置验证通过' },
    { id: 'hailuo', config: { apiKey: 'k' }, success: true, message: 'Hailuo 配置验证通过' },
    { id: 'huawei', config: {}, success: false, message: 'API Key (MAAS) 不能为空' },
    { id: 'baiduWenxin', config: { accessKey: 'a' }, success: false, message: 'API Key 和 Secret Key 不能为空' },
    { id: 'stableDiffusion', config: {}, success: true, message: 'Stable Diffusion 配置保存成功' },
  ])('$id with $config', async ({ id, config, success, message }) => {
    const result = await providerConnectionTester.testConnection(id, config);
    expect(result).toMatchObject({ success, message, provider: id });
    expect(received).toHaveLength(0);
  });

  it('stable diffusion reads its progress path', async () => {
    const result = await providerConnectionTester.testConnection('stableDiffusion', { baseUrl: base });
    expect(result).toMatchObject({ success: true, message: 'Stable Diffusion 连接成功' });
    expect(paths).toEqual(['/sdapi/v1/progress']);
    expect(received[0]['content-type']).toBe('application/json');
  });
});
