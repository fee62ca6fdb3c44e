import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CacheManager, FIXED_CACHE_KEYS, type ManagedCaches } from './cacheManager';
import { EnhancedCache } from './enhancedCache';
import { DOCUMENTED_KEYS, keysFoundInSource } from '../../test/persistedKeys.fixture';
import { SMART_CACHE_KEY, SmartCache } from './smartCache';
import { THUMBNAIL_CACHE_KEY, ThumbnailCache } from './thumbnailCache';
import { TtlCache } from './ttlCache';

const SIX = ['API缓存', '增强型缓存', '缩略图缓存', '智能缓存', 'LocalStorage缓存', 'SessionStorage缓存'];

describe('CacheManager', () => {
  let caches: ManagedCaches;
  let manager: CacheManager;

  beforeEach(() => {
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    localStorage.clear();
    sessionStorage.clear();
    const ttl = new TtlCache();
    caches = {
      ttl,
      enhanced: new EnhancedCache(ttl),
      thumbnail: new ThumbnailCache({ useIndexedDB: false }),
      smart: new SmartCache(),
    };
    manager = new CacheManager(caches);
  });
  afterEach(() => {
    caches.enhanced.dispose();
    caches.thumbnail.dispose();
    caches.smart.destroy();
    localStorage.clear();
    sessionStorage.clear();
  });

  it('reports the four caches in order, thumbnail size in characters and smart size in bytes', () => {
    caches.ttl.set('a', 1);
    caches.enhanced.set('b', 2);
    caches.thumbnail.setSync('/p', 'abcdef');
    caches.smart.set({ q: 1 }, 'xy');
    expect(manager.getAllCacheStats()).toEqual([
      { name: 'API缓存', size: 2, itemCount: 2, description: 'API响应缓存，减少重复请求' },
      { name: '增强型缓存', size: 2, itemCount: 2, description: '多级缓存，支持智能预加载' },
      { name: '缩略图缓存', size: 6, itemCount: 1, description: '图片缩略图缓存，加速图片加载' },
      { name: '智能缓存', size: 4, itemCount: 1, description: '智能LRU缓存，自动清理过期数据' },
    ]);
  });

  it('leaves out a statistics item whose cache fails and logs it', () => {
    vi.spyOn(caches.thumbnail, 'getCacheSize').mockImplementation(() => {
      throw new Error('broken');
    });
    expect(manager.getAllCacheStats().map((item) => item.name)).toEqual(['API缓存', '增强型缓存', '智能缓存']);
    expect(console.error).toHaveBeenCalledWith('[ERROR]', '获取缩略图缓存统计失败:', expect.any(Error));
  });

  it('clears six caches in order, also when they are empty', () => {
    const result = manager.clearAllCaches();
    expect(result).toMatchObject({ success: true, clearedCaches: SIX, errors: [] });
    expect(manager.getAllCacheStats().every((item) => item.itemCount === 0)).toBe(true);
    expect(console.info).toHaveBeenCalledWith('[INFO]', '缓存清除完成: 成功清除 6 个缓存, 0 个错误', undefined);
  });

  it('goes on past a failing step and counts as a success while something was cleared', () => {
    vi.spyOn(caches.smart, 'clear').mockImplementation(() => {
      throw new Error('disk');
    });
    const result = manager.clearAllCaches();
    expect(result.success).toBe(true);
    expect(result.clearedCaches).toEqual(SIX.filter((name) => name !== '智能缓存'));
    expect(result.errors).toEqual(['智能缓存清除失败: disk']);
  });

  it('fails only when every step failed', () => {
    const fail = () => {
      throw new Error('x');
    };
    for (const cache of Object.values(caches)) vi.spyOn(cache, 'clear').mockImplementation(fail);
    vi.spyOn(manager, 'clearLocalStorageCache').mockImplementation(fail);
    vi.spyOn(manager, 'clearSessionStorageCache').mockImplementation(fail);
    const result = manager.clearAllCaches();
    expect(result).toMatchObject({ success: false, clearedCaches: [] });
    expect(result.errors).toHaveLength(6);
  });

  it('wipes cache keys of local storage but keeps node_templates and the stores', () => {
    for (const key of [...FIXED_CACHE_KEYS, 'node_templates', 'lumen-weave-canvas', 'my-temp-thing', 'someCache']) {
      localStorage.setItem(key, '{}');
    }
    manager.clearLocalStorageCache();
    expect(Object.keys(localStorage).sort()).toEqual(['lumen-weave-canvas', 'node_templates']);
  });

  it('wipes session-storage keys holding "cache", "Cache" or "temp"', () => {
    for (const key of ['a-temp', 'xCache', 'cache', 'keep']) sessionStorage.setItem(key, '1');
    manager.clearSessionStorageCache();
    expect(Object.keys(sessionStorage)).toEqual(['keep']);
  });

  it('spares every key the system persists, except its two caches', () => {
    const found = keysFoundInSource();
    // The scan must keep seeing the stores, or this guard guards nothing.
    expect(found).toEqual(expect.arrayContaining(['lumen-weave-canvas', 'lumen-weave-files', 'comment-system-config', 'workflow-debugger-config', SMART_CACHE_KEY]));
    const all = [...new Set([...found, ...DOCUMENTED_KEYS])];
    for (const key of all) localStorage.setItem(key, '{}');
    manager.clearAllCaches();
    const gone = all.filter((key) => localStorage.getItem(key) === null).sort();
    expect(gone).toEqual([SMART_CACHE_KEY, THUMBNAIL_CACHE_KEY].sort());
  });

  it('the smart cache writes its empty state again at its next save after the wipe', () => {
    caches.smart.set({ a: 1 }, 'x');
    manager.clearLocalStorageCache();
    expect(localStorage.getItem(SMART_CACHE_KEY)).toBeNull();
    caches.smart.delete({ a: 1 });
    expect(JSON.parse(localStorage.getItem(SMART_CACHE_KEY) ?? 'null')).toMatchObject({ cache: {}, totalSize: 0 });
  });

  it.each([
    ['api', ['API缓存'], true],
    ['thumbnail', ['缩略图缓存'], true],
    ['smart', ['智能缓存'], true],
    ['enhanced', ['增强型缓存'], true],
    ['other', [], true],
    ['toString', [], true],
  ])('clears by type %s', (type, names, success) => {
    expect(manager.clearCacheByType(type)).toMatchObject({ clearedCaches: names, errors: [], success });
  });

  it('names the failure when a cache cleared by type fails', () => {
    vi.spyOn(caches.thumbnail, 'clear').mockImplementation(() => {
      throw new Error('nope');
    });
    expect(manager.clearCacheByType('thumbnail')).toMatchObject({ success: false, clearedCaches: [], errors: ['缩略图缓存清除失败: nope'] });
  });
});
