// Thumbnails (data texts) by file path, kept for seven days in local storage
// under "thumbnail_cache", with a fast map for synchronous reads.
import { Logger } from '../../base/logger';
import { formatSize } from '../sizeText';
import { emptyThumbnailStore, openThumbnailDatabase } from './thumbnailDatabase';
import { isRecord } from '../../base/plainObject';

export const THUMBNAIL_CACHE_KEY = 'thumbnail_cache';
export const THUMBNAIL_SAVE_DELAY_MS = 2_000;

export interface ThumbnailEntry {
  data: string;
  timestamp: number;
  width: number;
  height: number;
  fileSize: number;
}

export interface ThumbnailCacheConfig {
  maxSize: number;
  quality: number;
  cacheTTL: number;
  maxCacheSize: number;
  useIndexedDB: boolean;
  maxMemoryCacheSize: number;
}

export interface ThumbnailMeta {
  width?: number;
  height?: number;
  fileSize?: number;
}

export const THUMBNAIL_CACHE_CONFIG: ThumbnailCacheConfig = {
  maxSize: 200,
  quality: 0.7,
  cacheTTL: 604_800_000,
  maxCacheSize: 104_857_600,
  useIndexedDB: true,
  maxMemoryCacheSize: 500,
};

function readNumber(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

function readEntry(value: unknown): ThumbnailEntry | null {
  if (typeof value !== 'object' || value === null) return null;
  const entry = value as Record<string, unknown>;
  if (typeof entry.data !== 'string' || typeof entry.timestamp !== 'number' || !Number.isFinite(entry.timestamp)) return null;
  return {
    data: entry.data,
    timestamp: entry.timestamp,
    width: readNumber(entry.width),
    height: readNumber(entry.height),
    fileSize: readNumber(entry.fileSize),
  };
}

export class ThumbnailCache {
  private static instance: ThumbnailCache | null = null;

  static getInstance(): ThumbnailCache {
    ThumbnailCache.instance ??= new ThumbnailCache();
    return ThumbnailCache.instance;
  }

  readonly cache = new Map<string, ThumbnailEntry>();
  readonly memoryCache = new Map<string, string>();
  private config: ThumbnailCacheConfig;
  private dirty = false;
  private saveTimer: ReturnType<typeof setTimeout> | null = null;
  private db: IDBDatabase | null = null;
  /** Settles once the stored entries are in and the database is opened (or given up). */
  readonly ready: Promise<void>;

  constructor(config: Partial<ThumbnailCacheConfig> = {}) {
    this.config = { ...THUMBNAIL_CACHE_CONFIG, ...config };
    this.load();
    this.ready = this.config.useIndexedDB
      ? openThumbnailDatabase().then((db) => {
          this.db = db;
        })
      : Promise.resolve();
  }

  async get(path: string): Promise<string | null> {
    await this.ready;
    const copy = this.memoryCache.get(path);
    if (copy !== undefined) return copy;
    const entry = this.cache.get(path);
    if (!entry) return null;
    if (!this.isFresh(entry)) {
      this.cache.delete(path);
      this.scheduleSave();
      return null;
    }
    if (this.memoryCache.size < this.config.maxMemoryCacheSize) this.memoryCache.set(path, entry.data);
    return entry.data;
  }

  getSync(path: string): string | null {
    return this.memoryCache.get(path) ?? null;
  }

  async set(path: string, data: string, meta: ThumbnailMeta = {}): Promise<void> {
    await this.ready;
    this.store(path, data, meta);
  }

  setSync(path: string, data: string): void {
    this.store(path, data, {});
  }

  delete(path: string): void {
    this.deleteMany([path]);
  }

  deleteMany(paths: string[]): void {
    for (const path of paths) {
      this.cache.delete(path);
      this.memoryCache.delete(path);
    }
    this.scheduleSave();
  }

  clear(): void {
    this.cache.clear();
    this.memoryCache.clear();
    this.cancelSave();
    this.dirty = false;
    try {
      localStorage.removeItem(THUMBNAIL_CACHE_KEY);
    } catch (error) {
      Logger.error('清除缩略图缓存失败:', error);
    }
    if (this.db) void emptyThumbnailStore(this.db);
  }

  flush(): void {
    this.cancelSave();
    this.save();
  }

  async cleanExpired(): Promise<number> {
    await this.ready;
    let removed = 0;
    for (const [path, entry] of this.cache) {
      if (!this.isFresh(entry)) {
        this.cache.delete(path);
        this.memoryCache.delete(path);
        removed += 1;
      }
    }
    if (removed > 0) this.scheduleSave();
    return removed;
  }

  needsUpdate(path: string, time: number): boolean {
    const entry = this.cache.get(path);
    return !entry || entry.timestamp < time;
  }

  getCacheSize(): number {
    let size = 0;
    for (const entry of this.cache.values()) size += entry.data.length;
    return size;
  }

  getCacheCount(): number {
    return this.cache.size;
  }

  getMemoryCacheCount(): number {
    return this.memoryCache.size;
  }

  getStats() {
    const totalSize = this.getCacheSize();
    return {
      totalCount: this.getCacheCount(),
      memoryCacheCount: this.getMemoryCacheCount(),
      totalSize,
      totalSizeFormatted: formatSize(totalSize),
      config: this.getConfig(),
    };
  }

  getConfig(): ThumbnailCacheConfig {
    return { ...this.config };
  }

  updateConfig(partial: Partial<ThumbnailCacheConfig>): void {
    this.config = { ...this.config, ...partial };
  }

  /** Stops a pending save without writing; for tests and page teardown. */
  dispose(): void {
    this.cancelSave();
    this.db?.close();
    this.db = null;
  }

  private isFresh(entry: ThumbnailEntry): boolean {
    return Date.now() - entry.timestamp < this.config.cacheTTL;
  }

  private store(path: string, data: string, meta: ThumbnailMeta): void {
    this.cache.set(path, {
      data,
      timestamp: Date.now(),
      width: meta.width ?? 0,
      height: meta.height ?? 0,
      fileSize: meta.fileSize ?? 0,
    });
    this.memoryCache.set(path, data);
    this.scheduleSave();
  }

  private load(): void {
    try {
      const text = localStorage.getItem(THUMBNAIL_CACHE_KEY);
      if (text === null) return;
      const stored: unknown = JSON.parse(text);
      if (!isRecord(stored)) throw new Error('不是缩略图记录');
      for (const [path, value] of Object.entries(stored)) {
        const entry = readEntry(value);
        if (entry) this.cache.set(path, entry);
      }
      for (const [path, entry] of this.cache) {
        if (this.memoryCache.size >= this.config.maxMemoryCacheSize) break;
        if (this.isFresh(entry)) this.memoryCache.set(path, entry.data);
      }
    } catch (error) {
      Logger.error('加载缩略图缓存失败:', error);
      this.cache.clear();
      this.memoryCache.clear();
    }
  }

  private scheduleSave(): void {
    this.dirty = true;
    this.cancelSave();
    this.saveTimer = setTimeout(() => {
      this.saveTimer = null;
      if (this.dirty) this.save();
    }, THUMBNAIL_SAVE_DELAY_MS);
  }

  private cancelSave(): void {
    if (this.saveTimer !== null) clearTimeout(this.saveTimer);
    this.saveTimer = null;
  }

  private save(): void {
    const fresh: Record<string, ThumbnailEntry> = {};
    for (const [path, entry] of this.cache) {
      if (this.isFresh(entry)) Object.defineProperty(fresh, path, { value: entry, enumerable: true, writable: true, configurable: true });
    }
    try {
      localStorage.setItem(THUMBNAIL_CACHE_KEY, JSON.stringify(fresh));
      this.dirty = false;
    } catch (error) {
      Logger.error('保存缩略图缓存失败:', error);
    }
  }
}
