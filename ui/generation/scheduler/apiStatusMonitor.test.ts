import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiStatusMonitor, MONITOR_STORAGE_KEY } from './apiStatusMonitor';

beforeEach(() => {
  localStorage.clear();
  for (const channel of ['log', 'info', 'warn', 'error'] as const) vi.spyOn(console, channel).mockImplementation(() => {});
});

const LONG = 'x'.repeat(24);

describe('checkProvider', () => {
  it.each([
    ['kling', { accessKey: 'ak-123456', secretKey: LONG }, false, '密钥格式不正确'],
    ['kling', { accessKey: LONG, secretKey: LONG }, true, '可灵 API 密钥验证通过'],
    ['jimeng', { apiKey: LONG }, false, '请配置即梦的 AK 和 SK'],
    ['seedream', { apiKey: 'short' }, false, 'API Key 格式不正确'],
    ['midjourney', { apiKey: LONG }, true, 'Midjourney API 密钥验证通过'],
    ['leonardoAI', { apiKey: 'k'.repeat(19) }, false, 'API Key 格式不正确'],
    ['doubao', { apiKey: LONG }, false, '请配置豆包的 Access Key 和 Secret Key'],
    ['recraftAI', { apiKey: 'r' }, true, '配置验证通过'],
    ['stableDiffusion', {}, false, '请配置 Stable Diffusion 服务器地址'],
  ])('%s %j: success %s, "%s"', async (id, config, success, message) => {
    const monitor = new ApiStatusMonitor();
    const answer = await monitor.checkProvider(id, config);
    expect(answer.success).toBe(success);
    if (!success) expect(answer.error).toBe(message);
    expect(monitor.getStatus(id)).toMatchObject({
      status: success ? 'available' : 'error',
      errorMessage: message,
      successCount: success ? 1 : 0,
      errorCount: success ? 0 : 1,
    });
  });

  it('an unknown provider changes nothing; an empty required field leaves the record unavailable', async () => {
    const monitor = new ApiStatusMonitor();
    expect(await monitor.checkProvider('nobody', {})).toEqual({ success: false, error: '未知的API提供商' });
    const answer = await monitor.checkProvider('kling', { accessKey: LONG, secretKey: '  ' });
    expect(answer.success).toBe(true);
    expect(monitor.getStatus('kling')).toMatchObject({ status: 'unavailable', errorMessage: '未配置认证信息', successCount: 0, errorCount: 0 });
    expect(monitor.getHistory()).toEqual([]);
  });

  it('a failed check after a successful one leaves lastSuccess empty', async () => {
    const monitor = new ApiStatusMonitor();
    await monitor.checkProvider('kling', { accessKey: LONG, secretKey: LONG });
    expect(monitor.getStatus('kling')!.lastSuccess).toBeInstanceOf(Date);
    await monitor.checkProvider('kling', { accessKey: 'short-key', secretKey: LONG });
    expect(monitor.getStatus('kling')).toMatchObject({ lastSuccess: null, lastError: expect.any(Date), successCount: 1, errorCount: 1 });
  });

  it('the Stable Diffusion check asks its server, and a refusal or an unreachable server is an error', async () => {
    const monitor = new ApiStatusMonitor();
    const fetchMock = vi.spyOn(globalThis, 'fetch').mockResolvedValueOnce(new Response('{}', { status: 200 }));
    expect((await monitor.checkProvider('stableDiffusion', { baseUrl: 'http://127.0.0.1:7860/' })).success).toBe(true);
    expect(fetchMock.mock.calls[0][0]).toBe('http://127.0.0.1:7860/sdapi/v1/progress');
    fetchMock.mockResolvedValueOnce(new Response('', { status: 503 }));
    expect(await monitor.checkProvider('stableDiffusion', { baseUrl: 'http://127.0.0.1:7860' })).toMatchObject({ error: '服务器返回错误: 503' });
    fetchMock.mockRejectedValueOnce(new TypeError('Failed to fetch'));
    expect(await monitor.checkProvider('stableDiffusion', { baseUrl: 'http://127.0.0.1:7860' })).toMatchObject({ error: '连接失败: Failed to fetch' });
  });
});

describe('history and storage', () => {
  it('the 101st history entry pushes out the oldest', async () => {
    const monitor = new ApiStatusMonitor();
    await monitor.checkProvider('midjourney', { apiKey: 'first-short' });
    for (let i = 0; i < 100; i += 1) await monitor.checkProvider('recraftAI', { apiKey: 'k' });
    const history = monitor.getHistory();
    expect(history).toHaveLength(100);
    expect(history.every((entry) => entry.provider === 'recraftAI')).toBe(true);
    expect(monitor.getHistory('recraftAI')).toHaveLength(100);
  });

  it('records and history are stored and read back with their times; quota and stats count', async () => {
    const monitor = new ApiStatusMonitor();
    await monitor.checkProvider('kling', { accessKey: LONG, secretKey: LONG });
    monitor.updateQuota('kling', 3, 10);
    const stored = JSON.parse(localStorage.getItem(MONITOR_STORAGE_KEY)!);
    expect(stored.history[0]).toMatchObject({ provider: 'kling', status: 'success' });
    const again = new ApiStatusMonitor();
    expect(again.getStatus('kling')).toMatchObject({ status: 'available', quotaUsed: 3, quotaLimit: 10, lastChecked: expect.any(Date) });
    expect(again.getHistory()[0].timestamp).toBeInstanceOf(Date);
    expect(again.getStats()).toMatchObject({ available: 1, totalSuccesses: 1, totalErrors: 0 });
    again.clearHistory();
    expect(JSON.parse(localStorage.getItem(MONITOR_STORAGE_KEY)!).history).toEqual([]);
  });

  it('the periodic check runs every interval once started and stops', async () => {
    vi.useFakeTimers();
    const monitor = new ApiStatusMonitor();
    const all = vi.spyOn(monitor, 'checkAllProviders').mockResolvedValue({});
    monitor.startPeriodicCheck({});
    vi.advanceTimersByTime(120_000);
    expect(all).toHaveBeenCalledTimes(2);
    monitor.stopPeriodicCheck();
    vi.advanceTimersByTime(120_000);
    expect(all).toHaveBeenCalledTimes(2);
    vi.useRealTimers();
  });
});
