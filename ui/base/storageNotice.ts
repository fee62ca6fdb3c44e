// The one notice shown when local storage is full.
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
