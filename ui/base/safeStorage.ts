// Local storage for the persisted stores that never throws out of a store
// action. A write refused for lack of space keeps the state in memory and shows
// one notice (again only after the refused writes have succeeded since). Keys
// of one notice group (a service's records) share the notice.
import type { PersistStorage, StateStorage, StorageValue } from 'zustand/middleware';
import { noteKeptWrite, noteRefusedWrite, showStorageFullNotice } from './storageNotice';

export { resetStorageNotices } from './storageNotice';

export function isQuotaExceeded(error: unknown): boolean {
  if (!error || typeof error !== 'object') return false;
  const { name, code } = error as { name?: unknown; code?: unknown };
  return name === 'QuotaExceededError' || name === 'NS_ERROR_DOM_QUOTA_REACHED' || code === 22 || code === 1014;
}

/** What a store needs of a storage; a record that is never removed needs no removeItem. */
export type StorageBacking = Pick<Storage, 'getItem' | 'setItem'> & Partial<Pick<Storage, 'removeItem'>>;

export interface SafeStorageHooks {
  /** Where the state is kept; the page's local storage by default. */
  backing?: () => StorageBacking | null;
  onQuotaExceeded?: (key: string) => void;
  /** Told of every refused write in place of the default log line (the notice still shows). */
  onWriteFailed?: (key: string, error: unknown) => void;
  /** Keys that share one notice; each key is its own group by default. */
  noticeGroup?: string;
}


function backingStorage(hooks: SafeStorageHooks): StorageBacking | null {
  try {
    return hooks.backing ? hooks.backing() : window.localStorage;
  } catch {
    return null;
  }
}

/** A string storage whose reads and writes never throw; a write answers whether it was kept. */
export function safeStateStorage(hooks: SafeStorageHooks = {}): StateStorage<boolean> {
  const notify = hooks.onQuotaExceeded ?? (() => showStorageFullNotice());
  return {
    getItem(key) {
      try {
        return backingStorage(hooks)?.getItem(key) ?? null;
      } catch (error) {
        console.error(`读取本地存储失败 (${key}):`, error);
        return null;
      }
    },
    setItem(key, value) {
      try {
        const storage = backingStorage(hooks);
        if (!storage) return false;
        storage.setItem(key, value);
        noteKeptWrite(key, hooks.noticeGroup);
        return true;
      } catch (error) {
        const quota = isQuotaExceeded(error);
        if (hooks.onWriteFailed) hooks.onWriteFailed(key, error);
        else if (quota) console.error(`本地存储空间不足，${key} 未能写入，状态保留在内存中`);
        else console.error(`写入本地存储失败 (${key}):`, error);
        if (quota && noteRefusedWrite(key, hooks.noticeGroup)) notify(key);
        return false;
      }
    },
    removeItem(key) {
      try {
        backingStorage(hooks)?.removeItem?.(key);
        return true;
      } catch (error) {
        console.error(`删除本地存储失败 (${key}):`, error);
        return false;
      }
    },
  };
}

export interface SafeJsonStorageOptions<S> extends SafeStorageHooks {
  /**
   * When given, a record of another version (or of none) is refused at load:
   * the store starts empty and the stored text stays until the next write.
   */
  version?: number;
  /** Checks the stored state's shape; answers the state to use, or null to refuse it. */
  validateState?: (state: unknown) => S | null;
}

/**
 * A persist storage of {state, version} JSON records. A record that is not
 * JSON, has the wrong version or the wrong shape gives one console error and
 * an empty store; nothing is thrown at load.
 */
export function safeJsonStorage<S>(options: SafeJsonStorageOptions<S> = {}): PersistStorage<S> {
  const strings = safeStateStorage(options);
  return {
    getItem(key) {
      const text = strings.getItem(key) as string | null;
      if (text === null) return null;
      let record: unknown;
      try {
        record = JSON.parse(text);
      } catch (error) {
        console.error(`本地存储中的 ${key} 不是有效的 JSON，已忽略:`, error);
        return null;
      }
      if (!record || typeof record !== 'object' || Array.isArray(record)) {
        console.error(`本地存储中的 ${key} 格式不正确，已忽略`);
        return null;
      }
      const { state, version } = record as { state?: unknown; version?: unknown };
      if (options.version !== undefined && version !== options.version) {
        console.error(`本地存储中的 ${key} 版本 (${String(version)}) 与当前版本 (${options.version}) 不符，已忽略`);
        return null;
      }
      let checked = state as S;
      if (options.validateState) {
        const valid = options.validateState(state);
        if (valid === null) {
          console.error(`本地存储中的 ${key} 数据结构不正确，已忽略`);
          return null;
        }
        checked = valid;
      }
      return { state: checked, version: typeof version === 'number' ? version : undefined } as StorageValue<S>;
    },
    setItem(key, value) {
      let text: string;
      try {
        text = JSON.stringify(value);
      } catch (error) {
        console.error(`无法序列化 ${key}，未写入本地存储:`, error);
        return false;
      }
      // Whether the write was kept, for a caller that needs to know.
      return strings.setItem(key, text);
    },
    removeItem(key) {
      strings.removeItem(key);
    },
  };
}
