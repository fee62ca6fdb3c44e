// What the file manager lists and counts: pure functions over the file
// records, kept apart from the panel that shows them.
import type { FileRecord } from './fileStore';

export type FileTypeFilter = 'all' | 'image' | 'video';

export interface FileCounts {
  total: number;
  images: number;
  videos: number;
  totalSize: number;
}

function createdTime(record: FileRecord): number {
  const time = Date.parse(record.createdAt);
  return Number.isNaN(time) ? 0 : time;
}

/** The records of the type filter whose names hold the search text, newest first. */
export function listFiles(files: readonly FileRecord[], filter: FileTypeFilter, search: string): FileRecord[] {
  const needle = search.toLowerCase();
  return files
    .filter((file) => filter === 'all' || file.type === filter)
    .filter((file) => needle === '' || String(file.name ?? '').toLowerCase().includes(needle))
    .map((file, order) => ({ file, order, time: createdTime(file) }))
    .sort((a, b) => b.time - a.time || a.order - b.order)
    .map(({ file }) => file);
}

export function countFiles(files: readonly FileRecord[]): FileCounts {
  let images = 0;
  let videos = 0;
  let totalSize = 0;
  for (const file of files) {
    if (file.type === 'image') images += 1;
    else if (file.type === 'video') videos += 1;
    totalSize += Number.isFinite(file.size) ? file.size : 0;
  }
  return { total: files.length, images, videos, totalSize };
}

export function toggleSelected(selection: ReadonlySet<string>, id: string): Set<string> {
  const next = new Set(selection);
  if (next.has(id)) next.delete(id);
  else next.add(id);
  return next;
}

/**
 * "Select all": empties the selection when it is exactly the listed records,
 * otherwise makes it exactly the listed records.
 */
export function toggleSelectAll(selection: ReadonlySet<string>, listed: readonly FileRecord[]): Set<string> {
  const allListedSelected = selection.size === listed.length && listed.every((file) => selection.has(file.id));
  return allListedSelected ? new Set() : new Set(listed.map((file) => file.id));
}

export function deleteConfirmText(count: number): string {
  return `确定要删除选中的 ${count} 个文件吗？`;
}

function twoDigits(value: number): string {
  return String(value).padStart(2, '0');
}

/** Local date, a blank, and the local time as hours and minutes. */
export function formatFileTime(createdAt: string): string {
  const date = new Date(createdAt);
  if (Number.isNaN(date.getTime())) return '';
  return `${date.toLocaleDateString()} ${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
}
