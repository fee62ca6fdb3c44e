import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SMART_CACHE_KEY, SmartCache } from './smartCache';
import { canonicalKeyText, estimateSize, generateKey, hashString } from './smartCacheKey';

const HOUR = 3_600_000;

function stored(): { cache: Record<string, { size: number; keyText: string }>; totalSize: number; stats: unknown } {
  return JSON.parse(localStorage.getItem(SMART_CACHE_KEY) ?? 'null');
}

describe('smart cache keys', () => {
  it.each([
    ['{}', '31e'],
    ['abc', '22ci'],
  ])('%s hashes to %s', (text, key) => {
    expect(hashString(text)).toBe(key);
  });

  it('gives records with the same keys in another order the same key; nested values stay whole', () => {
    expect(generateKey({ b: 1, a: { y: 2, x: 1 } })).toBe(generateKey({ a: { y: 2, x: 1 }, b: 1 }));
    expect(canonicalKeyText({ b: 1, a: { y: 2 } })).toBe('{"a":{"y":2},"b":1}');
    expect(generateKey({})).toBe('31e');
  });

  it.each([
    ['plain text', 'abc', 5],
    ['multi-byte text', '图', 5],
    ['undefined', undefined, 1024],
    ['a loop', (() => { const o: Record<string, unknown> = {}; o.self = o; return o; })(), 1024],
  ])('estimates %s', (_name, value, size) => {
    expect(estimateSize(value)).toBe(size);
  });
});

describe('SmartCache', () => {
  const caches: SmartCache[] = [];
  const make = (config?: ConstructorParameters<typeof SmartCache>[0]) => {
    const cache = new SmartCache(config);
    caches.push(cache);
    return cache;
  };

  beforeEach(() => {
    localStorage.clear();
    vi.useFakeTimers();
    vi.setSystemTime(10 * HOUR);
  });
  afterEach(() => {
    caches.splice(0).forEach((cache) => cache.destroy());
    vi.useRealTimers();
    localStorage.clear();
  });

  it('answers a stored value and saves every write', () => {
    const cache = make();
    const key = cache.set({ prompt: 'cat', seed: 1 }, { url: 'u' });
    expect(cache.get({ seed: 1, prompt: 'cat' })).toEqual({ url: 'u' });
    expect(stored().cache[key]).toMatchObject({ keyText: '{"prompt":"cat","seed":1}' });
    expect(stored().totalSize).toBe(estimateSize({ url: 'u' }));
  });

  it('treats a hash collision as a miss and never answers the other record\'s data', () => {
    // "Aa" and "BB" share a 31-multiplier hash, and so do these records.
    const first = { p: 'Aa' };
    const second = { p: 'BB' };
    expect(generateKey(first)).toBe(generateKey(second));
    const cache = make();
    cache.set(first, 'first data');
    expect(cache.get(second)).toBeNull();
    expect(cache.has(second)).toBe(false);
    expect(cache.delete(second)).toBe(false);
    expect(cache.get(first)).toBe('first data');
    cache.set(second, 'second data');
    expect(cache.get(first)).toBeNull();
    expect(cache.get(second)).toBe('second data');
    expect(cache.totalSize).toBe(estimateSize('second data'));
  });

  it('slides the expiry: a hit at 23 hours keeps the entry another 24 hours', () => {
    const cache = make();
    cache.set({ a: 1 }, 'x');
    vi.advanceTimersByTime(23 * HOUR);
    expect(cache.get({ a: 1 })).toBe('x');
    vi.advanceTimersByTime(24 * HOUR);
    expect(cache.get({ a: 1 })).toBe('x');
    vi.advanceTimersByTime(24 * HOUR + 1);
    expect(cache.get({ a: 1 })).toBeNull();
    expect(cache.getStats()).toMatchObject({ hits: 2, misses: 1, evictions: 1, itemCount: 0, totalSize: '0 B' });
  });

  it('the half-hour sweep removes entries past their life and saves', () => {
    const info = vi.spyOn(console, 'info').mockImplementation(() => undefined);
    const cache = make();
    cache.set({ a: 1 }, 'old');
    vi.advanceTimersByTime(20 * HOUR);
    cache.set({ b: 1 }, 'new');
    vi.advanceTimersByTime(5 * HOUR);
    expect(cache.has({ a: 1 })).toBe(false);
    expect(Object.keys(stored().cache)).toEqual([generateKey({ b: 1 })]);
    expect(info).toHaveBeenCalledWith('[INFO]', '缓存清理: 移除 1 个过期条目', undefined);
  });

  it('replacing an entry keeps the total equal to the stored sizes, also when the write evicts', () => {
    const cache = make({ maxSize: 100 });
    cache.set({ k: 'a' }, 'a'.repeat(38)); // 40 bytes
    cache.set({ k: 'b' }, 'b'.repeat(38));
    cache.set({ k: 'a' }, 'a'.repeat(18)); // 20 bytes, replacing
    expect(cache.totalSize).toBe(60);
    cache.set({ k: 'b' }, 'b'.repeat(88)); // 90 bytes, replacing: 20 + 90 > 100
    const sizes = [...cache.cache.values()].reduce((sum, entry) => sum + entry.size, 0);
    expect(cache.totalSize).toBe(sizes);
    expect(cache.get({ k: 'b' })).toBe('b'.repeat(88));
  });

  it('a write past the budget first evicts down to 80 %, entries never hit first', () => {
    const cache = make({ maxSize: 1000 });
    for (const k of ['a', 'b', 'c', 'd']) cache.set({ k }, 'x'.repeat(198)); // 200 bytes each
    vi.advanceTimersByTime(1_000);
    cache.get({ k: 'a' });
    cache.get({ k: 'c' });
    vi.advanceTimersByTime(1_000);
    cache.set({ k: 'e' }, 'x'.repeat(298)); // 800 + 300 > 1000: evict until <= 800
    expect([...cache.cache.values()].map((entry) => entry.keyText)).toEqual(['{"k":"a"}', '{"k":"c"}', '{"k":"d"}', '{"k":"e"}']);
    expect(cache.totalSize).toBe(900);
    expect(cache.stats.evictions).toBe(1);
    cache.set({ k: 'f' }, 'x'.repeat(398)); // 900 + 400: d (never hit), then a and c by score, until <= 800
    expect(cache.totalSize).toBeLessThanOrEqual(1000);
    expect(cache.has({ k: 'd' })).toBe(false);
  });

  it('reports the budget and an empty cache as texts', () => {
    expect(make().getStats()).toEqual({ hits: 0, misses: 0, evictions: 0, hitRate: '0%', itemCount: 0, totalSize: '0 B', maxSize: '500 MB' });
  });

  it('restores its entries at start, drops malformed or mismatched ones, and sums the total again', () => {
    const good = { data: 1, timestamp: 10 * HOUR, hits: 2, size: 1, keyText: '{"a":1}' };
    localStorage.setItem(
      SMART_CACHE_KEY,
      JSON.stringify({
        cache: { [hashString(good.keyText)]: good, wrongkey: { ...good, keyText: '{"b":1}' }, bad: { data: 1 } },
        stats: { hits: 3, misses: 1, evictions: 0 },
        totalSize: 999,
      }),
    );
    const cache = make();
    expect(cache.cache.size).toBe(1);
    expect(cache.totalSize).toBe(1);
    expect(cache.getStats().hitRate).toBe('75.0%');
  });

  it('starts empty on stored text that is not JSON and keeps working when a save fails', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    localStorage.setItem(SMART_CACHE_KEY, '{oops');
    const cache = make();
    expect(cache.cache.size).toBe(0);
    expect(error).toHaveBeenCalledWith('[ERROR]', '加载缓存失败:', expect.anything());
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    cache.set({ a: 1 }, 'kept');
    expect(cache.get({ a: 1 })).toBe('kept');
    expect(error).toHaveBeenCalledWith('[ERROR]', '保存缓存失败:', expect.anything());
  });

  it('clear empties the map and the counters and writes the empty state', () => {
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    const cache = make();
    cache.set({ a: 1 }, 'x');
    cache.get({ a: 1 });
    cache.clear();
    expect(cache.getStats()).toMatchObject({ hits: 0, itemCount: 0, totalSize: '0 B' });
    expect(stored()).toEqual({ cache: {}, stats: { hits: 0, misses: 0, evictions: 0 }, totalSize: 0 });
  });
});
