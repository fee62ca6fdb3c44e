// Entry records, hit statistics and an access log over the shared time-limited
// map. Nothing of its own is stored: clearing here clears the map for both.
import { TtlCache } from './ttlCache';

export type CachePriority = 'low' | 'normal' | 'high';
export type AccessAction = 'set' | 'get' | 'delete';

export interface EnhancedEntryOptions {
  ttl?: number;
  category?: string;
  tags?: string[];
  priority?: CachePriority | string;
}

export interface EnhancedEntry<T = unknown> {
  data: T;
  category: string;
  tags: string[];
  priority: string;
  createdAt: number;
  accessCount: number;
  lastAccess?: number;
}

export interface EnhancedCacheStats {
  totalSize: number;
  itemCount: number;
  hitRate: number;
  missRate: number;
  lastCleanup: number | null;
  performance: { cacheHits: number; cacheMisses: number; cleanupCount: number; averageLoadTime: number };
}

export interface AccessRecord {
  key: string;
  action: AccessAction;
  category: string;
  timestamp: number;
}

export interface UsagePattern {
  key: string;
  hits: number;
  misses: number;
  totalAccesses: number;
  lastAccess: number;
  accessFrequency: number[];
}

export interface CleanupResult {
  cleanedItems: number;
  freedSize: number;
  duration: number;
  timestamp: number;
}

export const ENHANCED_DEFAULT_TTL = 300_000;
export const SWEEP_INTERVAL_MS = 60_000;
export const ALERT_INTERVAL_MS = 300_000;
export const LOW_HIT_RATE = 0.5;
export const ACCESS_LOG_LIMIT = 10_000;
export const ACCESS_LOG_KEPT = 5_000;
const PATTERN_WINDOW_MS = 86_400_000;

export function lowHitRateWarning(hitRate: number): string {
  return `[Cache Alert] 缓存命中率过低: ${(hitRate * 100).toFixed(1)}%`;
}

function isEntryRecord(value: unknown): value is EnhancedEntry {
  return typeof value === 'object' && value !== null && 'data' in value && 'accessCount' in value;
}

export class EnhancedCache {
  private static instance: EnhancedCache | null = null;

  static getInstance(): EnhancedCache {
    EnhancedCache.instance ??= new EnhancedCache(TtlCache.getInstance());
    return EnhancedCache.instance;
  }

  private readonly stats: EnhancedCacheStats = {
    totalSize: 0,
    itemCount: 0,
    hitRate: 0,
    missRate: 0,
    lastCleanup: null,
    performance: { cacheHits: 0, cacheMisses: 0, cleanupCount: 0, averageLoadTime: 0 },
  };
  accessLog: AccessRecord[] = [];
  readonly usagePatterns = new Map<string, UsagePattern>();
  private readonly timers: ReturnType<typeof setInterval>[];

  constructor(private readonly store: TtlCache) {
    this.timers = [
      setInterval(() => this.cleanup({ type: 'expired' }), SWEEP_INTERVAL_MS),
      setInterval(() => this.checkHitRate(), ALERT_INTERVAL_MS),
    ];
  }

  set<T>(key: string, data: T, options: EnhancedEntryOptions = {}): void {
    this.logAccess(key, 'set', options.category);
    const entry: EnhancedEntry<T> = {
      data,
      category: options.category ?? 'default',
      tags: options.tags ?? [],
      priority: options.priority ?? 'normal',
      createdAt: Date.now(),
      accessCount: 0,
    };
    this.store.set(key, entry, options.ttl ?? ENHANCED_DEFAULT_TTL);
    this.updateStats();
  }

  get<T = unknown>(key: string): T | null {
    const started = performance.now();
    this.logAccess(key, 'get');
    const stored = this.store.get(key);
    const counters = this.stats.performance;
    if (stored === null) {
      counters.cacheMisses += 1;
      this.updateUsagePattern(key, false);
      return null;
    }
    counters.cacheHits += 1;
    this.updateUsagePattern(key, true);
    let data: unknown = stored;
    if (isEntryRecord(stored)) {
      stored.accessCount += 1;
      stored.lastAccess = Date.now();
      data = stored.data;
    }
    counters.averageLoadTime = (counters.averageLoadTime + (performance.now() - started)) / 2;
    return data as T;
  }

  has(key: string): boolean {
    return this.store.get(key) !== null;
  }

  delete(key: string): boolean {
    this.logAccess(key, 'delete');
    const removed = this.store.delete(key);
    this.updateStats();
    return removed;
  }

  clear(): void {
    this.store.clear();
    this.usagePatterns.clear();
    this.accessLog = [];
    this.updateStats();
  }

  batchSet(items: { key: string; data: unknown; options?: EnhancedEntryOptions }[]): void {
    for (const item of items) this.set(item.key, item.data, item.options);
  }

  batchDelete(keys: string[]): number {
    return keys.filter((key) => this.delete(key)).length;
  }

  cleanup({ type }: { type: 'expired' | 'all' }): CleanupResult {
    const started = Date.now();
    let cleanedItems: number;
    if (type === 'all') {
      cleanedItems = this.store.cache.size;
      this.clear();
    } else {
      cleanedItems = this.store.cleanupExpired();
      this.updateStats();
    }
    const timestamp = Date.now();
    this.stats.lastCleanup = timestamp;
    this.stats.performance.cleanupCount += 1;
    return { cleanedItems, freedSize: 0, duration: timestamp - started, timestamp };
  }

  getStats(): EnhancedCacheStats {
    this.updateStats();
    return { ...this.stats, performance: { ...this.stats.performance } };
  }

  /** Stops the sweep and the alert check; the page never does, tests do. */
  dispose(): void {
    this.timers.forEach(clearInterval);
  }

  checkHitRate(): void {
    this.updateStats();
    if (this.stats.hitRate < LOW_HIT_RATE) console.warn(lowHitRateWarning(this.stats.hitRate));
  }

  private updateStats(): void {
    const { cacheHits, cacheMisses } = this.stats.performance;
    const lookups = cacheHits + cacheMisses;
    this.stats.totalSize = this.store.cache.size;
    this.stats.itemCount = this.store.cache.size;
    this.stats.hitRate = lookups === 0 ? 0 : cacheHits / lookups;
    this.stats.missRate = 1 - this.stats.hitRate;
  }

  private logAccess(key: string, action: AccessAction, category?: string): void {
    this.accessLog.push({ key, action, category: category ?? 'unknown', timestamp: Date.now() });
    if (this.accessLog.length > ACCESS_LOG_LIMIT) this.accessLog = this.accessLog.slice(-ACCESS_LOG_KEPT);
  }

  private updateUsagePattern(key: string, hit: boolean): void {
    const now = Date.now();
    let pattern = this.usagePatterns.get(key);
    if (!pattern) {
      pattern = { key, hits: 0, misses: 0, totalAccesses: 0, lastAccess: now, accessFrequency: [] };
      this.usagePatterns.set(key, pattern);
    }
    pattern.totalAccesses += 1;
    if (hit) pattern.hits += 1;
    else pattern.misses += 1;
    pattern.lastAccess = now;
    pattern.accessFrequency.push(now);
    pattern.accessFrequency = pattern.accessFrequency.filter((time) => now - time <= PATTERN_WINDOW_MS);
  }
}
