import { beforeEach, describe, expect, it, vi } from 'vitest';
import { isQuotaExceeded, resetStorageNotices, safeJsonStorage, safeStateStorage } from './safeStorage';

function fullStorage(error: unknown): Storage {
  return {
    getItem: () => { throw error; },
    setItem: () => { throw error; },
    removeItem: () => { throw error; },
    clear: () => undefined,
    key: () => null,
    length: 0,
  };
}

beforeEach(() => {
  resetStorageNotices();
  localStorage.clear();
});

describe('isQuotaExceeded', () => {
  it.each([
    [new DOMException('x', 'QuotaExceededError'), true],
    [{ name: 'NS_ERROR_DOM_QUOTA_REACHED' }, true],
    [{ code: 22 }, true],
    [new Error('other'), false],
    [null, false],
    ['QuotaExceededError', false],
  ])('%s -> %s', (error, expected) => {
    expect(isQuotaExceeded(error)).toBe(expected);
  });
});

describe('safeStateStorage', () => {
  it('shows one notice per key until a write under it succeeds again', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const quota = new DOMException('full', 'QuotaExceededError');
    let full = true;
    const backing: Storage = { ...fullStorage(quota), setItem: (k: string, v: string) => { if (full) throw quota; localStorage.setItem(k, v); } };
    const notices: string[] = [];
    const storage = safeStateStorage({ backing: () => backing, onQuotaExceeded: (key) => notices.push(key) });
    storage.setItem('a', '1');
    storage.setItem('a', '2');
    storage.setItem('b', '1');
    expect(notices).toEqual(['a', 'b']);
    full = false;
    storage.setItem('a', '3');
    full = true;
    storage.setItem('a', '4');
    expect(notices).toEqual(['a', 'b', 'a']);
  });

  it('keys of one group share one notice until each refused key is written again', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const quota = new DOMException('full', 'QuotaExceededError');
    let full = true;
    const backing: Storage = { ...fullStorage(quota), setItem: (k: string, v: string) => { if (full) throw quota; localStorage.setItem(k, v); } };
    const notices: string[] = [];
    const storage = safeStateStorage({ backing: () => backing, noticeGroup: 'service', onQuotaExceeded: (key) => notices.push(key) });
    storage.setItem('a', '1');
    storage.setItem('b', '1');
    full = false;
    storage.setItem('a', '2');
    full = true;
    storage.setItem('a', '3');
    expect(notices).toEqual(['a']);
    full = false;
    storage.setItem('a', '4');
    storage.setItem('b', '2');
    full = true;
    storage.setItem('b', '3');
    expect(notices).toEqual(['a', 'b']);
  });

  it('other failures are logged, not thrown, and show no notice', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const notice = vi.fn();
    const storage = safeStateStorage({ backing: () => fullStorage(new Error('denied')), onQuotaExceeded: notice });
    expect(storage.getItem('a')).toBeNull();
    expect(() => storage.setItem('a', '1')).not.toThrow();
    expect(() => storage.removeItem('a')).not.toThrow();
    expect(notice).not.toHaveBeenCalled();
    expect(error).toHaveBeenCalledTimes(3);
  });
});

describe('safeJsonStorage', () => {
  it('round-trips a record; without a required version any version passes through', () => {
    const storage = safeJsonStorage<{ n: number }>();
    storage.setItem('k', { state: { n: 1 }, version: 3 });
    expect(storage.getItem('k')).toEqual({ state: { n: 1 }, version: 3 });
    expect(storage.getItem('missing')).toBeNull();
  });

  it('does not throw on state that cannot be serialised', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const loop: Record<string, unknown> = {};
    loop.self = loop;
    expect(() => safeJsonStorage<unknown>().setItem('k', { state: loop, version: 0 })).not.toThrow();
    expect(localStorage.getItem('k')).toBeNull();
  });
});
