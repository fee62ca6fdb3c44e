// Reference pictures live in the graph, and the graph lives in local storage, which
// WebKit caps at about 5 MiB per origin. A picture is taken only when the stored
// records, with it, still leave room for the rest of the program.

/** Largest single reference picture, in megabytes. */
export const REFERENCE_PICTURE_MAX_MB = 1;
export const LOCAL_STORAGE_QUOTA_BYTES = 5 * 1024 * 1024;
/** Kept free for the other stores (settings, tasks, keys) to grow. */
export const RESERVED_BYTES = 1024 * 1024;
export const REFERENCE_ROOM_EXCEEDED = '参考图总大小超出本地存储上限，请移除部分参考图或使用更小的图片';

/** Worst case: a stored text that holds any non-Latin character counts two bytes per character. */
const bytesOf = (text: string) => text.length * 2;

export function storedBytes(storage: Storage = localStorage): number {
  let total = 0;
  for (let i = 0; i < storage.length; i += 1) {
    const name = storage.key(i);
    if (name === null) continue;
    total += bytesOf(name) + bytesOf(storage.getItem(name) ?? '');
  }
  return total;
}

/** Does a picture of this data URL still fit? Its record adds a little beside the URL itself. */
export function hasRoomFor(dataUrl: string, storage: Storage = localStorage): boolean {
  const added = bytesOf(dataUrl) + 128;
  return storedBytes(storage) + added <= LOCAL_STORAGE_QUOTA_BYTES - RESERVED_BYTES;
}
