import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { THUMBNAIL_CACHE_KEY, ThumbnailCache } from './thumbnailCache';
import { THUMBNAIL_DB_NAME, THUMBNAIL_STORE } from './thumbnailDatabase';

const DAY = 86_400_000;
const NOW = 100 * DAY;

function seed(entries: Record<string, { data: string; timestamp: number }>): void {
  localStorage.setItem(THUMBNAIL_CACHE_KEY, JSON.stringify(entries));
}

function storedPaths(): string[] {
  return Object.keys(JSON.parse(localStorage.getItem(THUMBNAIL_CACHE_KEY) ?? '{}'));
}

function countInDatabase(factory: IDBFactory): Promise<number> {
  return new Promise((resolve, reject) => {
    const request = factory.open(THUMBNAIL_DB_NAME, 1);
    request.onsuccess = () => {
      const db = request.result;
      const count = db.transaction(THUMBNAIL_STORE).objectStore(THUMBNAIL_STORE).count();
      count.onsuccess = () => {
        db.close();
        resolve(count.result);
      };
      count.onerror = () => reject(count.error);
    };
    request.onerror = () => reject(request.error);
  });
}

describe('ThumbnailCache', () => {
  const made: ThumbnailCache[] = [];
  let factory: IDBFactory;
  const make = () => {
    const cache = new ThumbnailCache();
    made.push(cache);
    return cache;
  };

  beforeEach(() => {
    localStorage.clear();
    factory = new IDBFactory();
    vi.stubGlobal('indexedDB', factory);
    // The database schedules its work with setImmediate, which stays real.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
    vi.setSystemTime(NOW);
  });
  afterEach(() => {
    made.splice(0).forEach((cache) => cache.dispose());
    vi.useRealTimers();
    vi.unstubAllGlobals();
    localStorage.clear();
  });

  it('a stale thumbnail is not copied into memory, get drops it, and the next save leaves it out', async () => {
    seed({
      '/a.png': { data: 'data:image/png;base64,AAA', timestamp: NOW - DAY },
      '/old.png': { data: 'data:image/png;base64,OLD', timestamp: NOW - 7 * DAY },
    });
    const cache = make();
    expect(cache.getSync('/a.png')).toBe('data:image/png;base64,AAA');
    expect(cache.getSync('/old.png')).toBeNull();
    expect(cache.getCacheCount()).toBe(2);
    expect(await cache.get('/old.png')).toBeNull();
    expect(cache.getCacheCount()).toBe(1);
    expect(storedPaths()).toEqual(['/a.png', '/old.png']);
    vi.advanceTimersByTime(1_999);
    expect(storedPaths()).toEqual(['/a.png', '/old.png']);
    vi.advanceTimersByTime(1);
    expect(storedPaths()).toEqual(['/a.png']);
  });

  it('a save leaves out entries that went stale since they were written', async () => {
    const cache = make();
    await cache.set('/b.png', 'B', { width: 64, height: 32 });
    vi.setSystemTime(NOW + 7 * DAY);
    cache.setSync('/c.png', 'C');
    vi.advanceTimersByTime(2_000);
    expect(storedPaths()).toEqual(['/c.png']);
  });

  it('with 600 fresh stored thumbnails, 500 are in memory; get of another answers without copying it', async () => {
    const entries: Record<string, { data: string; timestamp: number }> = {};
    for (let i = 0; i < 600; i += 1) entries[`/t${i}.png`] = { data: `d${i}`, timestamp: NOW - 1 };
    seed(entries);
    const cache = make();
    expect(cache.getMemoryCacheCount()).toBe(500);
    expect(await cache.get('/t550.png')).toBe('d550');
    expect(cache.getMemoryCacheCount()).toBe(500);
    expect(cache.getSync('/t550.png')).toBeNull();
  });

  it('starts empty on stored text that is not a thumbnail record, and skips malformed entries', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    localStorage.setItem(THUMBNAIL_CACHE_KEY, '[1,2]');
    expect(make().getCacheCount()).toBe(0);
    expect(error).toHaveBeenCalledWith('[ERROR]', '加载缩略图缓存失败:', expect.anything());
    seed({ '/ok.png': { data: 'ok', timestamp: NOW }, '/bad.png': { data: 5, timestamp: NOW } as never });
    expect(make().getCacheCount()).toBe(1);
  });

  it('keeps the change marked when a save fails and writes it at the next chance', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const cache = make();
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementationOnce(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    cache.setSync('/x.png', 'X');
    vi.advanceTimersByTime(2_000);
    expect(error).toHaveBeenCalledWith('[ERROR]', '保存缩略图缓存失败:', expect.anything());
    cache.flush();
    expect(setItem).toHaveBeenCalledTimes(2);
    expect(storedPaths()).toEqual(['/x.png']);
  });

  it('counts, sizes, update checks and clean-up of expired entries', async () => {
    const cache = make();
    cache.setSync('/a', 'abcd');
    await cache.set('/b', 'ef');
    expect(cache.getStats()).toMatchObject({ totalCount: 2, memoryCacheCount: 2, totalSize: 6, totalSizeFormatted: '6 B' });
    expect(cache.needsUpdate('/a', NOW + 1)).toBe(true);
    expect(cache.needsUpdate('/a', NOW)).toBe(false);
    expect(cache.needsUpdate('/none', 0)).toBe(true);
    vi.setSystemTime(NOW + 7 * DAY);
    expect(await cache.cleanExpired()).toBe(2);
    expect(cache.getMemoryCacheCount()).toBe(0);
    cache.deleteMany(['/a']);
    expect(cache.getConfig()).toMatchObject({ maxSize: 200, cacheTTL: 604_800_000, maxMemoryCacheSize: 500, useIndexedDB: true });
  });

  it('clear empties both maps, cancels the pending save, removes the stored key and empties the database', async () => {
    const cache = make();
    await cache.ready;
    await putInDatabase(factory, { path: '/db.png', data: 'x' });
    seed({ '/s.png': { data: 's', timestamp: NOW } });
    cache.setSync('/n.png', 'n');
    cache.clear();
    vi.advanceTimersByTime(5_000);
    expect(localStorage.getItem(THUMBNAIL_CACHE_KEY)).toBeNull();
    expect(cache.getCacheCount() + cache.getMemoryCacheCount()).toBe(0);
    await vi.waitFor(async () => expect(await countInDatabase(factory)).toBe(0));
  });

  it('works on local storage alone where there is no IndexedDB', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    vi.stubGlobal('indexedDB', undefined);
    const cache = make();
    await cache.set('/p', 'p');
    expect(await cache.get('/p')).toBe('p');
    cache.clear();
    expect(warn).toHaveBeenCalledWith('[WARN]', 'IndexedDB 不可用，使用 localStorage', undefined);
  });
});

function putInDatabase(factory: IDBFactory, record: { path: string; data: string }): Promise<void> {
  return new Promise((resolve, reject) => {
    const request = factory.open(THUMBNAIL_DB_NAME, 1);
    request.onsuccess = () => {
      const db = request.result;
      const transaction = db.transaction(THUMBNAIL_STORE, 'readwrite');
      transaction.objectStore(THUMBNAIL_STORE).put(record);
      transaction.oncomplete = () => {
        db.close();
        resolve();
      };
      transaction.onerror = () => reject(transaction.error);
    };
    request.onerror = () => reject(request.error);
  });
}
