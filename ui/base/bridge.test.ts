import { afterEach, describe, expect, it } from 'vitest';
import { invoke, invokeForBlob, isHostAvailable } from './bridge';

afterEach(() => {
  delete window.__LUMEN_IPC__;
});

describe('host bridge client', () => {
  it('is absent outside the desktop shell and rejects with a plain text', async () => {
    expect(isHostAvailable()).toBe(false);
    await expect(invoke('load_config', { path: 'x' })).rejects.toBe('桌面宿主不可用');
  });

  it('passes the name and argument record through and keeps the host error text as is', async () => {
    const calls: unknown[] = [];
    window.__LUMEN_IPC__ = {
      invoke: (command, args) => {
        calls.push([command, args]);
        return command === 'load_config' ? Promise.resolve({ a: '1' }) : Promise.reject('Command x not found');
      },
      registerCallback: () => 1,
      unregisterCallback: () => undefined,
    };
    expect(isHostAvailable()).toBe(true);
    await expect(invoke('load_config', { path: '/p' })).resolves.toEqual({ a: '1' });
    await expect(invoke('x')).rejects.toBe('Command x not found');
    expect(calls).toEqual([
      ['load_config', { path: '/p' }],
      ['x', {}],
    ]);
  });
});

describe('byte answers as a Blob', () => {
  it('asks the bridge for a Blob of the type and refuses arguments that cannot cross', async () => {
    const calls: unknown[] = [];
    const blob = new Blob(['abc'], { type: 'video/*' });
    window.__LUMEN_IPC__ = {
      invoke: (...call) => {
        calls.push(call);
        return Promise.resolve(blob);
      },
      registerCallback: () => 1,
      unregisterCallback: () => undefined,
    };
    await expect(invokeForBlob('read_file', { path: '/v.mp4' }, 'video/*')).resolves.toBe(blob);
    await expect(invokeForBlob('read_file', { path: () => '/v.mp4' }, 'video/*')).rejects.toBe(
      'invalid args for command `read_file`: the arguments could not be read (a function at args.path)',
    );
    expect(calls).toEqual([['read_file', { path: '/v.mp4' }, { bytesAs: 'blob', type: 'video/*' }]]);
  });
});

describe('arguments that cannot cross the bridge', () => {
  const nested = (depth: number): unknown => {
    let value: unknown = [];
    for (let i = 1; i < depth; i += 1) value = [value];
    return value;
  };
  const cyclic: Record<string, unknown> = { path: '/p' };
  cyclic.self = cyclic;
  const shared = { a: 1 };

  it.each([
    ['a function', { path: () => '/p' }, 'a function at args.path'],
    ['a symbol', { path: Symbol('p') }, 'a symbol at args.path'],
    ['a bigint in a list', { paths: ['/a', 1n] }, 'a bigint at args.paths[1]'],
    ['a cycle', cyclic, 'a cycle at args.self'],
    [
      'a getter that throws',
      Object.defineProperty({}, 'path', {
        enumerable: true,
        get() {
          throw new Error('no path');
        },
      }),
      'reading args.path failed: no path',
    ],
    ['nesting 60,000 deep', { paths: nested(60000) }, 'nested deeper than 128 levels at args.paths' + '[0]'.repeat(127)],
  ])('%s is refused naming the command, without calling the host', async (_name, args, why) => {
    const calls: unknown[] = [];
    window.__LUMEN_IPC__ = {
      invoke: (command) => {
        calls.push(command);
        return Promise.resolve(null);
      },
      registerCallback: () => 1,
      unregisterCallback: () => undefined,
    };
    await expect(invoke('read_file', args as Record<string, unknown>)).rejects.toBe(
      `invalid args for command \`read_file\`: the arguments could not be read (${why})`,
    );
    expect(calls).toEqual([]);
  });

  it('passes values JSON can hold: 128 levels, shared objects, dates, bytes', async () => {
    const calls: unknown[] = [];
    window.__LUMEN_IPC__ = {
      invoke: (command) => {
        calls.push(command);
        return Promise.resolve(null);
      },
      registerCallback: () => 1,
      unregisterCallback: () => undefined,
    };
    await invoke('a', { deep: nested(127) });
    await invoke('b', { one: shared, two: shared, when: new Date(0), missing: undefined });
    await invoke('c', new Uint8Array([1, 2]) as unknown as Record<string, unknown>);
    expect(calls).toEqual(['a', 'b', 'c']);
  });
});
