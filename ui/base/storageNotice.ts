// The one notice shown when local storage is full, and when to show it: once
// when a write is refused for lack of space, again only after the refused
// writes have been kept since. Keys of one group (a service's records) share it.
import { isHostAvailable } from './bridge';
import { message } from './dialog';

export const STORAGE_FULL_NOTICE =
  '本地存储空间已满，最新的更改暂时只保存在内存中，关闭程序后会丢失。请清理缓存或删除不需要的内容后再继续。';

export function showStorageFullNotice(): void {
  if (isHostAvailable()) {
    void message(STORAGE_FULL_NOTICE, { title: '存储空间不足', kind: 'warning' }).catch((error) =>
      console.error('显示存储提示失败:', error),
    );
  } else {
    console.warn(STORAGE_FULL_NOTICE);
  }
}

// Per group, the keys whose last write was refused for lack of space.
const refusedKeysByGroup = new Map<string, Set<string>>();

function refusedKeys(group: string): Set<string> {
  let keys = refusedKeysByGroup.get(group);
  if (!keys) refusedKeysByGroup.set(group, (keys = new Set()));
  return keys;
}

/** Records a write under `key` refused for lack of space; true when the notice is due. */
export function noteRefusedWrite(key: string, group = key): boolean {
  const refused = refusedKeys(group);
  const due = refused.size === 0;
  refused.add(key);
  return due;
}

/** Records a write under `key` kept. */
export function noteKeptWrite(key: string, group = key): void {
  refusedKeysByGroup.get(group)?.delete(key);
}

/** For tests: forget which writes were refused. */
export function resetStorageNotices(): void {
  refusedKeysByGroup.clear();
}
