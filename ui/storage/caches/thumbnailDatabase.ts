// The thumbnails database. It is opened at start and only ever emptied.
import { Logger } from '../../base/logger';

export const THUMBNAIL_DB_NAME = 'LumenweaveThumbnails';
export const THUMBNAIL_DB_VERSION = 1;
export const THUMBNAIL_STORE = 'thumbnails';

/** Opens (creating on first use) the database; answers null when there is none to open. */
export function openThumbnailDatabase(): Promise<IDBDatabase | null> {
  if (typeof indexedDB === 'undefined' || indexedDB === null) {
    Logger.warn('IndexedDB 不可用，使用 localStorage');
    return Promise.resolve(null);
  }
  return new Promise((resolve) => {
    let request: IDBOpenDBRequest;
    try {
      request = indexedDB.open(THUMBNAIL_DB_NAME, THUMBNAIL_DB_VERSION);
    } catch (error) {
      Logger.error('IndexedDB 打开失败:', error);
      resolve(null);
      return;
    }
    request.onupgradeneeded = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains(THUMBNAIL_STORE)) db.createObjectStore(THUMBNAIL_STORE, { keyPath: 'path' });
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => {
      Logger.error('IndexedDB 打开失败:', request.error);
      resolve(null);
    };
    // Another tab holding an older version must not hold up the start.
    request.onblocked = () => {
      Logger.error('IndexedDB 打开失败:', 'blocked');
      resolve(null);
    };
  });
}

/** Empties the thumbnails store in the background. */
export function emptyThumbnailStore(db: IDBDatabase): Promise<void> {
  return new Promise((resolve) => {
    try {
      const transaction = db.transaction(THUMBNAIL_STORE, 'readwrite');
      transaction.objectStore(THUMBNAIL_STORE).clear();
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => {
        Logger.error('清除缩略图数据库失败:', transaction.error);
        resolve();
      };
      transaction.onabort = () => resolve();
    } catch (error) {
      Logger.error('清除缩略图数据库失败:', error);
      resolve();
    }
  });
}
