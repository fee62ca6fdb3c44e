import { describe, expect, it, vi } from 'vitest';
import { fallbackId, generateId } from './generateId';
import { mergeClassNames } from './classNames';
import { dispatchExecuteNode, windowEvents } from './windowEvents';

describe('generateId', () => {
  it('gives a canonical lower-case UUID where the platform offers one', () => {
    expect(generateId()).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(generateId()).not.toBe(generateId());
  });

  it.each([
    [[0xffffffff, 0, 35, 36], '01z141z3-00000000-0000000z-00000010'],
    [[1, 2, 3, 4], '00000001-00000002-00000003-00000004'],
  ])('the fallback writes %j as %s', (values, expected) => {
    const source = { getRandomValues: <T,>(array: T) => { (array as Uint32Array).set(values); return array; } };
    expect(fallbackId(source as never)).toBe(expected);
  });

  it('uses the fallback when random UUIDs are missing', () => {
    const real = globalThis.crypto;
    vi.stubGlobal('crypto', { getRandomValues: real.getRandomValues.bind(real) });
    try {
      expect(generateId()).toMatch(/^[0-9a-z]{8}(-[0-9a-z]{8}){3}$/);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});

describe('mergeClassNames', () => {
  it.each([
    [['p-2', false, { 'p-4': true }], 'p-4'],
    [['text-red-500', 'text-sm'], 'text-red-500 text-sm'],
    [['a', ['b', ['c']], null, undefined, { d: false, e: 1 }], 'a b c e'],
    [['hover:bg-red-500', 'bg-blue-500', 'hover:bg-green-500'], 'bg-blue-500 hover:bg-green-500'],
  ])('%j gives %s', (values, expected) => {
    expect(mergeClassNames(...(values as never[]))).toBe(expected);
  });
});

describe('window events', () => {
  it('execute-node carries the node id, or no detail', () => {
    const details: unknown[] = [];
    const listener = (event: Event) => details.push((event as CustomEvent).detail);
    window.addEventListener(windowEvents.executeNode, listener);
    dispatchExecuteNode('n1');
    dispatchExecuteNode();
    window.removeEventListener(windowEvents.executeNode, listener);
    expect(details).toEqual([{ nodeId: 'n1' }, null]);
  });
});
