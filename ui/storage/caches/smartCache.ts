// Values keyed by a parameter record, within a byte budget, with a sliding
// one-day life; kept in local storage under "smart_cache".
import { Logger } from '../../base/logger';
import { formatSize } from '../sizeText';
import { canonicalKeyText, estimateSize, hashString } from './smartCacheKey';

export const SMART_CACHE_KEY = 'smart_cache';

export interface SmartCacheEntry {
  data: unknown;
  timestamp: number;
  hits: number;
  size: number;
  /** The canonical parameter text the key was hashed from. */
  keyText: string;
}

export interface SmartCacheConfig {
  maxSize: number;
  defaultTTL: number;
  cleanupInterval: number;
}

export interface SmartCacheCounters {
  hits: number;
  misses: number;
  evictions: number;
}

export interface SmartCacheStats extends SmartCacheCounters {
  hitRate: string;
  itemCount: number;
  totalSize: string;
  maxSize: string;
}

export const SMART_CACHE_CONFIG: SmartCacheConfig = {
  maxSize: 524_288_000,
  defaultTTL: 86_400_000,
  cleanupInterval: 1_800_000,
};
const EVICT_DOWN_TO = 0.8;

type Params = Record<string, unknown>;

function isCount(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value >= 0;
}

function readEntry(value: unknown): SmartCacheEntry | null {
  if (typeof value !== 'object' || value === null) return null;
  const entry = value as Partial<SmartCacheEntry>;
  if (!isCount(entry.timestamp) || !isCount(entry.hits) || !isCount(entry.size) || typeof entry.keyText !== 'string') return null;
  return { data: entry.data, timestamp: entry.timestamp, hits: entry.hits, size: entry.size, keyText: entry.keyText };
}

function readCounters(value: unknown): SmartCacheCounters {
  const counters = (typeof value === 'object' && value !== null ? value : {}) as Partial<SmartCacheCounters>;
  return {
    hits: isCount(counters.hits) ? counters.hits : 0,
    misses: isCount(counters.misses) ? counters.misses : 0,
    evictions: isCount(counters.evictions) ? counters.evictions : 0,
  };
}

export class SmartCache {
  private static instance: SmartCache | null = null;

  static getInstance(): SmartCache {
    SmartCache.instance ??= new SmartCache();
    return SmartCache.instance;
  }

  readonly cache = new Map<string, SmartCacheEntry>();
  totalSize = 0;
  stats: SmartCacheCounters = { hits: 0, misses: 0, evictions: 0 };
  readonly config: SmartCacheConfig;
  private sweepTimer: ReturnType<typeof setInterval> | null;

  constructor(config: Partial<SmartCacheConfig> = {}) {
    this.config = { ...SMART_CACHE_CONFIG, ...config };
    this.load();
    this.sweepTimer = setInterval(() => this.sweep(), this.config.cleanupInterval);
  }

  set(params: Params, data: unknown): string {
    const keyText = canonicalKeyText(params);
    const key = hashString(keyText);
    const previous = this.cache.get(key);
    if (previous) {
      this.cache.delete(key);
      this.totalSize -= previous.size;
    }
    const size = estimateSize(data);
    if (this.totalSize + size > this.config.maxSize) this.evictLRU(size);
    this.cache.set(key, { data, timestamp: Date.now(), hits: 0, size, keyText });
    this.totalSize += size;
    this.save();
    return key;
  }

  get<T = unknown>(params: Params): T | null {
    const keyText = canonicalKeyText(params);
    const key = hashString(keyText);
    const entry = this.cache.get(key);
    if (!entry || entry.keyText !== keyText) {
      this.stats.misses += 1;
      return null;
    }
    const now = Date.now();
    if (now - entry.timestamp > this.config.defaultTTL) {
      this.remove(key, entry);
      this.stats.misses += 1;
      this.stats.evictions += 1;
      this.save();
      return null;
    }
    entry.hits += 1;
    this.stats.hits += 1;
    entry.timestamp = now;
    return entry.data as T;
  }

  has(params: Params): boolean {
    const keyText = canonicalKeyText(params);
    return this.cache.get(hashString(keyText))?.keyText === keyText;
  }

  delete(params: Params): boolean {
    const keyText = canonicalKeyText(params);
    const key = hashString(keyText);
    const entry = this.cache.get(key);
    if (!entry || entry.keyText !== keyText) return false;
    this.remove(key, entry);
    this.save();
    return true;
  }

  clear(): void {
    this.cache.clear();
    this.totalSize = 0;
    this.stats = { hits: 0, misses: 0, evictions: 0 };
    this.save();
    Logger.info('缓存已清空');
  }

  getStats(): SmartCacheStats {
    const lookups = this.stats.hits + this.stats.misses;
    return {
      ...this.stats,
      hitRate: lookups === 0 ? '0%' : `${((this.stats.hits / lookups) * 100).toFixed(1)}%`,
      itemCount: this.cache.size,
      totalSize: formatSize(this.totalSize),
      maxSize: formatSize(this.config.maxSize),
    };
  }

  destroy(): void {
    if (this.sweepTimer !== null) clearInterval(this.sweepTimer);
    this.sweepTimer = null;
    this.save();
  }

  /**
   * Drops the least used entries (hits times age) until the total is back
   * within 80 % of the budget and the incoming entry fits the budget.
   */
  private evictLRU(incoming: number): void {
    const now = Date.now();
    const ranked = [...this.cache.entries()]
      .map(([key, entry], order) => ({ key, entry, order, score: entry.hits * (now - entry.timestamp) }))
      .sort((a, b) => a.score - b.score || a.order - b.order);
    const target = this.config.maxSize * EVICT_DOWN_TO;
    for (const { key, entry } of ranked) {
      if (this.totalSize <= target && this.totalSize + incoming <= this.config.maxSize) break;
      this.remove(key, entry);
      this.stats.evictions += 1;
    }
  }

  private sweep(): void {
    const now = Date.now();
    let removed = 0;
    for (const [key, entry] of this.cache) {
      if (now - entry.timestamp > this.config.defaultTTL) {
        this.remove(key, entry);
        this.stats.evictions += 1;
        removed += 1;
      }
    }
    if (removed > 0) {
      Logger.info(`缓存清理: 移除 ${removed} 个过期条目`);
      this.save();
    }
  }

  private remove(key: string, entry: SmartCacheEntry): void {
    this.cache.delete(key);
    this.totalSize -= entry.size;
  }

  private load(): void {
    try {
      const text = localStorage.getItem(SMART_CACHE_KEY);
      if (text === null) return;
      const stored = JSON.parse(text) as { cache?: unknown; stats?: unknown };
      const entries = typeof stored?.cache === 'object' && stored.cache !== null ? Object.entries(stored.cache) : [];
      for (const [key, value] of entries) {
        const entry = readEntry(value);
        // Only an entry whose key matches its own text can be found again.
        if (entry && hashString(entry.keyText) === key) this.cache.set(key, entry);
      }
      // The total is summed again rather than trusted, so it always matches the entries.
      this.totalSize = [...this.cache.values()].reduce((sum, entry) => sum + entry.size, 0);
      this.stats = readCounters(stored?.stats);
    } catch (error) {
      Logger.error('加载缓存失败:', error);
      this.cache.clear();
      this.totalSize = 0;
    }
  }

  private save(): void {
    try {
      const state = { cache: Object.fromEntries(this.cache), stats: this.stats, totalSize: this.totalSize };
      localStorage.setItem(SMART_CACHE_KEY, JSON.stringify(state));
    } catch (error) {
      Logger.error('保存缓存失败:', error);
    }
  }
}
