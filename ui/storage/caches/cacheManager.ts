// One roof over the interface's caches: their statistics, and clearing all of
// them together with the cache entries of local and session storage.
import { Logger } from '../../base/logger';
import { EnhancedCache } from './enhancedCache';
import { SMART_CACHE_KEY, SmartCache } from './smartCache';
import { THUMBNAIL_CACHE_KEY, ThumbnailCache } from './thumbnailCache';
import { TtlCache } from './ttlCache';
import { errorText } from '../../base/plainObject';

export interface CacheClearResult {
  success: boolean;
  clearedCaches: string[];
  errors: string[];
  timestamp: number;
}

export interface CacheStatItem {
  name: string;
  size: number;
  itemCount: number;
  description: string;
}

export type CacheType = 'api' | 'thumbnail' | 'smart' | 'enhanced';

export const CACHE_NAMES = {
  api: 'API缓存',
  enhanced: '增强型缓存',
  thumbnail: '缩略图缓存',
  smart: '智能缓存',
  localStorage: 'LocalStorage缓存',
  sessionStorage: 'SessionStorage缓存',
} as const;

const DESCRIPTIONS = {
  api: 'API响应缓存，减少重复请求',
  enhanced: '多级缓存，支持智能预加载',
  thumbnail: '图片缩略图缓存，加速图片加载',
  smart: '智能LRU缓存，自动清理过期数据',
} as const;

/** Keys removed outright; of these the system writes only the first two. */
export const FIXED_CACHE_KEYS: readonly string[] = [
  SMART_CACHE_KEY,
  THUMBNAIL_CACHE_KEY,
  'workflow_checkpoints',
  'generation_history',
  'api_cache',
  'model_registry_cache',
  'performance_stats',
];

/**
 * Keys of the system whose names look like caches but that hold the user's
 * own data; the local-storage wipe never touches them.
 */
export const SPARED_STORAGE_KEYS: ReadonlySet<string> = new Set(['node_templates']);

const CACHE_KEY_FRAGMENTS = ['cache', 'Cache', 'temp'];

export function looksLikeCacheKey(key: string): boolean {
  return !SPARED_STORAGE_KEYS.has(key) && CACHE_KEY_FRAGMENTS.some((fragment) => key.includes(fragment));
}

function storageKeys(storage: Storage): string[] {
  const keys: string[] = [];
  for (let i = 0; i < storage.length; i += 1) {
    const key = storage.key(i);
    if (key !== null) keys.push(key);
  }
  return keys;
}

export interface ManagedCaches {
  ttl: TtlCache;
  enhanced: EnhancedCache;
  thumbnail: ThumbnailCache;
  smart: SmartCache;
}

export class CacheManager {
  private static instance: CacheManager | null = null;

  static getInstance(): CacheManager {
    CacheManager.instance ??= new CacheManager({
      ttl: TtlCache.getInstance(),
      enhanced: EnhancedCache.getInstance(),
      thumbnail: ThumbnailCache.getInstance(),
      smart: SmartCache.getInstance(),
    });
    return CacheManager.instance;
  }

  constructor(private readonly caches: ManagedCaches) {}

  getAllCacheStats(): CacheStatItem[] {
    const items: CacheStatItem[] = [];
    const collect = (failure: string, read: () => CacheStatItem) => {
      try {
        items.push(read());
      } catch (error) {
        Logger.error(failure, error);
      }
    };
    // The two memory caches keep no byte measure; their size is their entry count.
    collect('获取API缓存统计失败:', () => {
      const { size } = this.caches.ttl.getStats();
      return { name: CACHE_NAMES.api, size, itemCount: size, description: DESCRIPTIONS.api };
    });
    collect('获取增强型缓存统计失败:', () => {
      const { itemCount, totalSize } = this.caches.enhanced.getStats();
      return { name: CACHE_NAMES.enhanced, size: totalSize, itemCount, description: DESCRIPTIONS.enhanced };
    });
    collect('获取缩略图缓存统计失败:', () => ({
      name: CACHE_NAMES.thumbnail,
      size: this.caches.thumbnail.getCacheSize(),
      itemCount: this.caches.thumbnail.getCacheCount(),
      description: DESCRIPTIONS.thumbnail,
    }));
    collect('获取智能缓存统计失败:', () => ({
      name: CACHE_NAMES.smart,
      size: this.caches.smart.totalSize,
      itemCount: this.caches.smart.getStats().itemCount,
      description: DESCRIPTIONS.smart,
    }));
    return items;
  }

  clearAllCaches(): CacheClearResult {
    const result: CacheClearResult = { success: true, clearedCaches: [], errors: [], timestamp: Date.now() };
    const step = (name: string, clear: () => void) => {
      try {
        clear();
        result.clearedCaches.push(name);
        Logger.info(`${name}已清除`);
      } catch (error) {
        const text = `${name}清除失败: ${errorText(error)}`;
        result.errors.push(text);
        Logger.error(text);
      }
    };
    step(CACHE_NAMES.api, () => this.caches.ttl.clear());
    step(CACHE_NAMES.enhanced, () => this.caches.enhanced.clear());
    step(CACHE_NAMES.thumbnail, () => this.caches.thumbnail.clear());
    step(CACHE_NAMES.smart, () => this.caches.smart.clear());
    step(CACHE_NAMES.localStorage, () => this.clearLocalStorageCache());
    step(CACHE_NAMES.sessionStorage, () => this.clearSessionStorageCache());
    if (result.errors.length > 0 && result.clearedCaches.length === 0) result.success = false;
    Logger.info(`缓存清除完成: 成功清除 ${result.clearedCaches.length} 个缓存, ${result.errors.length} 个错误`);
    return result;
  }

  clearLocalStorageCache(): void {
    const storage = window.localStorage;
    for (const key of FIXED_CACHE_KEYS) this.removeKey(storage, key, 'LocalStorage');
    const collected = storageKeys(storage).filter(looksLikeCacheKey);
    for (const key of collected) this.removeKey(storage, key, 'LocalStorage');
  }

  clearSessionStorageCache(): void {
    const storage = window.sessionStorage;
    const collected = storageKeys(storage).filter((key) => CACHE_KEY_FRAGMENTS.some((fragment) => key.includes(fragment)));
    for (const key of collected) this.removeKey(storage, key, 'SessionStorage');
  }

  clearCacheByType(type: CacheType | string): CacheClearResult {
    const result: CacheClearResult = { success: true, clearedCaches: [], errors: [], timestamp: Date.now() };
    const clearers: Record<CacheType, [string, () => void]> = {
      api: [CACHE_NAMES.api, () => this.caches.ttl.clear()],
      thumbnail: [CACHE_NAMES.thumbnail, () => this.caches.thumbnail.clear()],
      smart: [CACHE_NAMES.smart, () => this.caches.smart.clear()],
      enhanced: [CACHE_NAMES.enhanced, () => this.caches.enhanced.clear()],
    };
    if (!Object.hasOwn(clearers, type)) return result;
    const [name, clear] = clearers[type as CacheType];
    try {
      clear();
      result.clearedCaches.push(name);
    } catch (error) {
      result.errors.push(`${name}清除失败: ${errorText(error)}`);
    }
    result.success = result.errors.length === 0;
    return result;
  }

  private removeKey(storage: Storage, key: string, label: string): void {
    try {
      storage.removeItem(key);
    } catch (error) {
      Logger.warn(`清除${label}键 ${key} 失败:`, error);
    }
  }
}
