import { describe, expect, it, vi } from 'vitest';
import { Logger, redactSensitive, sensitiveFieldNames } from './logger';

describe('redactSensitive', () => {
  it.each([
    ['a text', 'abc', '[REDACTED]'],
    ['null', null, null],
    ['undefined', undefined, undefined],
    ['a number', 5, 5],
    ['a boolean', true, true],
  ])('%s', (_name, input, expected) => {
    expect(redactSensitive(input)).toEqual(expected);
  });

  it('redacts nested keys case-insensitively and turns lists into plain objects', () => {
    const input = { apiKey: 'k', nested: { Secret_Key: 's', url: 'https://x' }, list: ['one'] };
    const out = redactSensitive(input) as Record<string, unknown>;
    expect(out).toEqual({ apiKey: '[REDACTED]', nested: { Secret_Key: '[REDACTED]', url: 'https://x' }, list: { 0: 'one' } });
    expect(Array.isArray(out.list)).toBe(false);
    expect(input.apiKey).toBe('k');
  });

  it.each([
    ['taskId', 7],
    ['mask', 'm'],
    ['speaker', 'x'],
    ['maxTokens', 100],
    ['Authorization', 'Bearer abc'],
    ['x-api_key', 'v'],
    ['ACCESS_KEY', 'AK'],
  ])('the key %s matches a fragment', (key, value) => {
    expect(redactSensitive({ [key]: value })).toEqual({ [key]: '[REDACTED]' });
  });

  it('redacts an Authorization header inside a request record', () => {
    const request = { url: 'https://x', headers: { Authorization: 'Bearer secret-value', 'Content-Type': 'application/json' } };
    expect(JSON.stringify(redactSensitive(request))).not.toContain('secret-value');
  });

  it('uses only the given fragments', () => {
    expect(redactSensitive({ password: 'p', other: 'o' }, ['other'])).toEqual({ password: 'p', other: '[REDACTED]' });
  });

  it('writes a loop as [Circular] and keeps shared, non-looping references', () => {
    const shared = { url: 'u' };
    const looping: Record<string, unknown> = { name: 'n', a: shared, b: shared };
    looping.self = looping;
    (shared as Record<string, unknown>).back = looping;
    expect(redactSensitive(looping)).toEqual({
      name: 'n',
      a: { url: 'u', back: '[Circular]' },
      b: { url: 'u', back: '[Circular]' },
      self: '[Circular]',
    });
  });

  it('copies a key named __proto__ as a plain field', () => {
    const input = JSON.parse('{"__proto__": {"polluted": true}, "token": "t"}');
    const out = redactSensitive(input) as Record<string, unknown>;
    expect(Object.getPrototypeOf(out)).toBe(Object.prototype);
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
    expect(out.token).toBe('[REDACTED]');
  });

  it('keeps the default list in its order, with authorization added', () => {
    expect(sensitiveFieldNames).toEqual(['apiKey', 'api_key', 'secret', 'password', 'token', 'access_key', 'secret_key', 'ak', 'sk', 'authorization']);
  });
});

describe('Logger', () => {
  it('level operations redact only when asked', () => {
    const info = vi.spyOn(console, 'info').mockImplementation(() => undefined);
    Logger.info('m', { token: 't' });
    Logger.info('m', { token: 't' }, { containsSensitive: true });
    Logger.info('m', { password: 'p' }, { containsSensitive: true, sensitiveFields: ['other'] });
    expect(info.mock.calls).toEqual([
      ['[INFO]', 'm', { token: 't' }],
      ['[INFO]', 'm', { token: '[REDACTED]' }],
      ['[INFO]', 'm', { password: 'p' }],
    ]);
  });

  it('warn and error use their channels and pass absent data through', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    Logger.warn('w');
    Logger.error('e', { apiKey: 'k' }, { containsSensitive: true });
    expect(warn.mock.calls).toEqual([['[WARN]', 'w', undefined]]);
    expect(error.mock.calls).toEqual([['[ERROR]', 'e', { apiKey: '[REDACTED]' }]]);
  });

  it('debug prints nothing', () => {
    const spies = (['log', 'info', 'warn', 'error', 'debug'] as const).map((name) =>
      vi.spyOn(console, name).mockImplementation(() => undefined),
    );
    Logger.debug('anything', { token: 't' }, { containsSensitive: true });
    for (const spy of spies) expect(spy).not.toHaveBeenCalled();
  });

  it('variants always redact truthy data and pass falsy data unchanged', () => {
    const log = vi.spyOn(console, 'log').mockImplementation(() => undefined);
    Logger.log('m', 'secret text');
    Logger.log('m', '');
    Logger.log('m', 0);
    Logger.logWithCategory('Cat', 'm', { secret: 's', ok: 1 });
    Logger.nodeLog('n1', 'm', { sk: 'x' });
    Logger.apiLog('ark', 'm');
    Logger.perfLog('render', 12.5);
    expect(log.mock.calls).toEqual([
      ['m', '[REDACTED]'],
      ['m', ''],
      ['m', 0],
      ['[Cat]', 'm', { secret: '[REDACTED]', ok: 1 }],
      ['[Node:n1]', 'm', { sk: '[REDACTED]' }],
      ['[API:ark]', 'm', undefined],
      ['[Performance]', 'render 耗时: 12.5ms', undefined],
    ]);
  });

  it('never throws on a looping object', () => {
    vi.spyOn(console, 'log').mockImplementation(() => undefined);
    const loop: Record<string, unknown> = {};
    loop.loop = loop;
    expect(() => Logger.log('m', loop)).not.toThrow();
  });
});
