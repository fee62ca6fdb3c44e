// One stored record of a service: a zustand store with persist over one
// local-storage key. The key is read and checked on its own, so a damaged key
// costs no other; the record keeps the shape the service always wrote (users'
// stored data loads as it is); writes go through the safe storage, so a full
// storage keeps the value in memory and shows the one notice.
import { createStore, type StoreApi } from 'zustand/vanilla';
import { persist, type PersistStorage, type StorageValue } from 'zustand/middleware';
import { safeStateStorage, type StorageBacking } from './safeStorage';

export interface StoredRecordOptions<T> {
  key: string;
  initial: () => T;
  /** The value a stored record gives; throw (or answer null) to refuse it, which keeps the initial value. */
  read: (record: unknown) => T | null;
  /** The record written for a value; the value itself by default. */
  write?: (value: T) => unknown;
  /** Where the record is kept; the page's local storage by default. */
  backing?: () => StorageBacking | null;
  /** Told when the stored record is refused. */
  onReadFailed?: (error: unknown) => void;
  /** Told when a write is refused (the value stays in memory). */
  onWriteFailed?: (error: unknown) => void;
  /** Records of one service share one storage-full notice. */
  noticeGroup?: string;
  /** Writes wait until changes stop for this long, or until `flush`. */
  writeDelayMs?: number;
}

export interface StoredRecord<T> {
  readonly store: StoreApi<{ value: T }>;
  get(): T;
  set(value: T): void;
  update(change: (value: T) => T): void;
  subscribe(listener: (value: T) => void): () => void;
  /** Ends every subscription. */
  dropSubscribers(): void;
  /** Writes a pending change now. */
  flush(): void;
  /** Writes the current value now, changed or not. */
  save(): void;
  /** Back to the initial value and the key removed, with no write of it. */
  remove(): void;
}

class RefusedRecord extends Error {
  constructor(key: string) {
    super(`${key}: 格式错误`);
  }
}

export function storedRecord<T>(options: StoredRecordOptions<T>): StoredRecord<T> {
  const { key } = options;
  const strings = safeStateStorage({
    backing: options.backing,
    noticeGroup: options.noticeGroup,
    onWriteFailed: options.onWriteFailed && ((_key, error) => options.onWriteFailed!(error)),
  });
  let pending: string | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let quiet = false;

  const cancelTimer = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
  // A refused write stays pending, so the next change or flush writes it again.
  const writePending = () => {
    cancelTimer();
    if (pending !== null && strings.setItem(key, pending)) pending = null;
  };

  const serialize = (value: T): boolean => {
    try {
      pending = JSON.stringify(options.write ? options.write(value) : value);
      return true;
    } catch (error) {
      console.error(`无法序列化 ${key}，未写入本地存储:`, error);
      return false;
    }
  };

  const storage: PersistStorage<{ value: T }> = {
    getItem(name): StorageValue<{ value: T }> | null {
      const text = strings.getItem(name) as string | null;
      if (text === null) return null;
      try {
        const value = options.read(JSON.parse(text));
        if (value === null) throw new RefusedRecord(name);
        return { state: { value }, version: 0 };
      } catch (error) {
        if (options.onReadFailed) options.onReadFailed(error);
        else console.error(`本地存储中的 ${name} 无法读取，已忽略:`, error);
        return null;
      }
    },
    setItem(_name, { state }) {
      if (quiet || !serialize(state.value)) return;
      if (options.writeDelayMs === undefined) writePending();
      else {
        cancelTimer();
        timer = setTimeout(writePending, options.writeDelayMs);
      }
    },
    removeItem(name) {
      strings.removeItem(name);
    },
  };

  const store = createStore<{ value: T }>()(persist(() => ({ value: options.initial() }), { name: key, storage }));
  const subscriptions = new Set<() => void>();

  return {
    store,
    get: () => store.getState().value,
    set: (value) => store.setState({ value }),
    update: (change) => store.setState({ value: change(store.getState().value) }),
    subscribe(listener) {
      const unsubscribe = store.subscribe((state) => listener(state.value));
      const stop = () => {
        unsubscribe();
        subscriptions.delete(stop);
      };
      subscriptions.add(stop);
      return stop;
    },
    dropSubscribers: () => [...subscriptions].forEach((stop) => stop()),
    flush: writePending,
    save() {
      if (serialize(store.getState().value)) writePending();
    },
    remove() {
      cancelTimer();
      pending = null;
      quiet = true;
      try {
        store.setState({ value: options.initial() });
      } finally {
        quiet = false;
      }
      strings.removeItem(key);
    },
  };
}
