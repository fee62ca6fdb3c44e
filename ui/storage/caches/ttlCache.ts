// A small time-limited key-value map for the interface. Oldest writes go first
// once it is full; an entry past its expiry is dropped when it is read.

export interface TtlEntry<T = unknown> {
  data: T;
  timestamp: number;
  expires: number;
}

export const TTL_CACHE_MAX_SIZE = 100;
export const TTL_CACHE_DEFAULT_TTL = 300_000;
const DEFAULT_CLEANUP_INTERVAL = 60_000;

export class TtlCache {
  private static instance: TtlCache | null = null;

  static getInstance(): TtlCache {
    TtlCache.instance ??= new TtlCache();
    return TtlCache.instance;
  }

  readonly cache = new Map<string, TtlEntry>();
  readonly maxSize = TTL_CACHE_MAX_SIZE;
  readonly defaultTTL = TTL_CACHE_DEFAULT_TTL;
  private cleanupTimer: ReturnType<typeof setInterval> | null = null;

  set<T>(key: string, data: T, ttl?: number): void {
    const now = Date.now();
    const expires = now + (ttl || this.defaultTTL);
    // Checked before every write, also when the key is already present.
    if (this.cache.size >= this.maxSize) this.cleanupOldest();
    this.cache.set(key, { data, timestamp: now, expires });
  }

  get<T = unknown>(key: string): T | null {
    const entry = this.cache.get(key);
    if (!entry) return null;
    if (Date.now() > entry.expires) {
      this.cache.delete(key);
      return null;
    }
    return entry.data as T;
  }

  has(key: string): boolean {
    return this.get(key) !== null;
  }

  delete(key: string): boolean {
    return this.cache.delete(key);
  }

  cleanupExpired(): number {
    const now = Date.now();
    let removed = 0;
    for (const [key, entry] of this.cache) {
      if (entry.expires < now) {
        this.cache.delete(key);
        removed += 1;
      }
    }
    return removed;
  }

  clear(): void {
    this.cache.clear();
  }

  getStats(): { size: number; maxSize: number; hitRate: number; missRate: number } {
    return { size: this.cache.size, maxSize: this.maxSize, hitRate: 0, missRate: 0 };
  }

  startCleanupInterval(interval = DEFAULT_CLEANUP_INTERVAL): void {
    this.stopCleanupInterval();
    this.cleanupTimer = setInterval(() => this.cleanupExpired(), interval);
  }

  stopCleanupInterval(): void {
    if (this.cleanupTimer !== null) clearInterval(this.cleanupTimer);
    this.cleanupTimer = null;
  }

  private cleanupOldest(): void {
    let oldestKey: string | null = null;
    let oldestTime = Infinity;
    for (const [key, entry] of this.cache) {
      if (entry.timestamp < oldestTime) {
        oldestTime = entry.timestamp;
        oldestKey = key;
      }
    }
    if (oldestKey !== null) this.cache.delete(oldestKey);
  }
}
