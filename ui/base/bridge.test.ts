import { afterEach, describe, expect, it } from 'vitest';
import { invoke, isHostAvailable } from './bridge';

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
