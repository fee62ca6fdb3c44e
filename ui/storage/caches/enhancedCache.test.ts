import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ACCESS_LOG_KEPT, ACCESS_LOG_LIMIT, EnhancedCache } from './enhancedCache';
import { TtlCache } from './ttlCache';

describe('EnhancedCache', () => {
  let shared: TtlCache;
  let cache: EnhancedCache;

  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(5_000_000);
    shared = new TtlCache();
    cache = new EnhancedCache(shared);
  });
  afterEach(() => {
    cache.dispose();
    vi.useRealTimers();
  });

  it('keeps entry records in the shared map and answers their data', () => {
    cache.set('a', { v: 1 }, { category: 'api', tags: ['x'] });
    expect(shared.get('a')).toMatchObject({ data: { v: 1 }, category: 'api', tags: ['x'], priority: 'normal', accessCount: 0 });
    vi.advanceTimersByTime(10);
    expect(cache.get('a')).toEqual({ v: 1 });
    expect(shared.get('a')).toMatchObject({ accessCount: 1, lastAccess: 5_000_010 });
    expect(cache.has('a')).toBe(true);
    expect(cache.usagePatterns.get('a')).toMatchObject({ hits: 1, misses: 0, totalAccesses: 1 });
  });

  it('an entry with a 1,000 ms life reads null at 1,001 ms and counts a miss', () => {
    cache.set('a', 'x', { ttl: 1_000 });
    vi.advanceTimersByTime(1_001);
    expect(cache.get('a')).toBeNull();
    expect(shared.cache.has('a')).toBe(false);
    expect(cache.getStats().performance.cacheMisses).toBe(1);
  });

  it('clear also empties what was written through the time-limited map', () => {
    shared.set('raw', 1);
    cache.set('rec', 2);
    cache.clear();
    expect(shared.getStats().size).toBe(0);
    expect(cache.getStats()).toMatchObject({ itemCount: 0, totalSize: 0 });
    expect(cache.accessLog).toEqual([]);
  });

  it.each([
    [2, 2, 0.5, null],
    [1, 3, 0.25, '[Cache Alert] 缓存命中率过低: 25.0%'],
    [0, 0, 0, '[Cache Alert] 缓存命中率过低: 0.0%'],
  ])('after %s hits and %s misses the rate is %s and the 5-minute check warns %s', (hits, misses, rate, warning) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    cache.set('hit', 1, { ttl: 3_600_000 });
    for (let i = 0; i < hits; i += 1) cache.get('hit');
    for (let i = 0; i < misses; i += 1) cache.get('none');
    expect(cache.getStats().hitRate).toBe(rate);
    vi.advanceTimersByTime(300_000);
    if (warning === null) expect(warn).not.toHaveBeenCalled();
    else expect(warn).toHaveBeenCalledWith(warning);
  });

  it('the minute sweep removes expired entries and records the clean-up', () => {
    cache.set('short', 1, { ttl: 30_000 });
    cache.set('long', 2, { ttl: 600_000 });
    vi.advanceTimersByTime(60_000);
    expect([...shared.cache.keys()]).toEqual(['long']);
    expect(cache.getStats()).toMatchObject({ lastCleanup: 5_060_000, itemCount: 1, performance: { cleanupCount: 1 } });
  });

  it('cleanup "all" counts and clears; batch delete counts what was there', () => {
    cache.batchSet([{ key: 'a', data: 1 }, { key: 'b', data: 2 }, { key: 'c', data: 3 }]);
    expect(cache.batchDelete(['a', 'zz'])).toBe(1);
    expect(cache.cleanup({ type: 'all' })).toMatchObject({ cleanedItems: 2, freedSize: 0 });
    expect(shared.cache.size).toBe(0);
  });

  it(`the ${ACCESS_LOG_LIMIT + 1}st access record cuts the log to the newest ${ACCESS_LOG_KEPT}`, () => {
    for (let i = 0; i < ACCESS_LOG_LIMIT; i += 1) cache.get(`k${i}`);
    expect(cache.accessLog).toHaveLength(ACCESS_LOG_LIMIT);
    cache.delete('last');
    expect(cache.accessLog).toHaveLength(ACCESS_LOG_KEPT);
    expect(cache.accessLog.at(-1)).toMatchObject({ key: 'last', action: 'delete', category: 'unknown' });
  });

  it('keeps a key\'s access times of the last 24 hours only', () => {
    cache.get('k');
    vi.setSystemTime(5_000_000 + 86_400_001);
    cache.get('k');
    expect(cache.usagePatterns.get('k')).toMatchObject({ misses: 2, totalAccesses: 2, accessFrequency: [5_000_000 + 86_400_001] });
  });
});
