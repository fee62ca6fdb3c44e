import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TtlCache } from './ttlCache';

describe('TtlCache', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(1_000_000);
  });
  afterEach(() => vi.useRealTimers());

  it('evicts the entry written first when the 101st key arrives', () => {
    const cache = new TtlCache();
    for (let i = 0; i < 100; i += 1) {
      cache.set(`k${i}`, i);
      vi.advanceTimersByTime(1);
    }
    cache.set('k100', 100);
    expect(cache.cache.size).toBe(100);
    expect(cache.get('k0')).toBeNull();
    expect(cache.get('k1')).toBe(1);
    expect(cache.get('k100')).toBe(100);
  });

  it('of equal write times, evicts the first in insertion order; rewriting a key in a full map still evicts', () => {
    const cache = new TtlCache();
    for (let i = 0; i < 100; i += 1) cache.set(`k${i}`, i);
    cache.set('k50', 'again');
    expect(cache.cache.size).toBe(99);
    expect(cache.has('k0')).toBe(false);
    expect(cache.get('k50')).toBe('again');
  });

  it.each([
    [1_000, 1_000, 'kept'],
    [1_000, 1_001, null],
    [0, 300_000, 'kept'],
    [0, 300_001, null],
    [undefined, 300_001, null],
  ])('ttl %s read after %s ms answers %s', (ttl, elapsed, expected) => {
    const cache = new TtlCache();
    cache.set('a', 'kept', ttl);
    vi.advanceTimersByTime(elapsed);
    expect(cache.get('a')).toBe(expected);
    expect(cache.cache.has('a')).toBe(expected !== null);
  });

  it('has answers false for stored null data; delete tells whether there was an entry', () => {
    const cache = new TtlCache();
    cache.set('n', null);
    expect(cache.has('n')).toBe(false);
    expect(cache.delete('n')).toBe(true);
    expect(cache.delete('n')).toBe(false);
  });

  it('cleanupExpired removes only expired entries and the interval runs it', () => {
    const cache = new TtlCache();
    cache.set('short', 1, 500);
    cache.set('long', 2, 120_000);
    vi.advanceTimersByTime(501);
    expect(cache.cleanupExpired()).toBe(1);
    cache.set('short2', 3, 500);
    cache.startCleanupInterval(1_000);
    vi.advanceTimersByTime(1_000);
    expect([...cache.cache.keys()]).toEqual(['long']);
    cache.stopCleanupInterval();
    expect(cache.getStats()).toEqual({ size: 1, maxSize: 100, hitRate: 0, missRate: 0 });
  });
});
