import { describe, expect, it } from 'vitest';
import type { FileRecord } from './fileStore';
import { countFiles, deleteConfirmText, formatFileTime, listFiles, toggleSelectAll, toggleSelected } from './fileListing';
import { formatSize } from './sizeText';

function record(id: string, type: 'image' | 'video', createdAt: string, size = 1024, name = `${id}.png`): FileRecord {
  return { id, name, type, url: `https://cdn.example/${id}`, size, createdAt };
}

const files = [
  record('a', 'image', '2026-01-01T10:00:00Z', 1024, 'Sunset.png'),
  record('b', 'video', '2026-01-03T10:00:00Z', 1024, 'clip.mp4'),
  record('c', 'image', '2026-01-02T10:00:00Z', 1024, 'sunrise.png'),
  record('d', 'image', '2026-01-02T10:00:00Z', 0, 'Dusk.PNG'),
];

describe('listFiles', () => {
  it.each([
    ['all', '', ['b', 'c', 'd', 'a']],
    ['image', '', ['c', 'd', 'a']],
    ['video', '', ['b']],
    ['all', 'SUN', ['c', 'a']],
    ['image', '.png', ['c', 'd', 'a']],
    ['video', 'sun', []],
    ['all', 'nothing', []],
  ] as const)('filter %s, search "%s" lists %j', (filter, search, ids) => {
    expect(listFiles(files, filter, search).map((file) => file.id)).toEqual(ids);
  });
});

describe('countFiles', () => {
  it('counts all records whatever is listed, a missing size as 0', () => {
    expect(countFiles([...files, { ...record('e', 'image', 'x'), size: undefined as unknown as number }])).toEqual({
      total: 5,
      images: 4,
      videos: 1,
      totalSize: 3072,
    });
    expect(formatSize(countFiles(files).totalSize)).toBe('3 KB');
    expect(countFiles([])).toEqual({ total: 0, images: 0, videos: 0, totalSize: 0 });
  });
});

describe('selection', () => {
  const images = listFiles(files, 'image', '');

  it('select all takes exactly the listed records, and empties the selection when pressed again', () => {
    const first = toggleSelectAll(new Set(['b']), images);
    expect([...first].sort()).toEqual(['a', 'c', 'd']);
    expect(toggleSelectAll(first, images).size).toBe(0);
  });

  it('a selection of as many hidden records as are listed is replaced, not emptied', () => {
    const sunOnly = listFiles(files, 'all', 'sun');
    expect([...toggleSelectAll(new Set(['b', 'd']), sunOnly)].sort()).toEqual(['a', 'c']);
  });

  it('a click toggles one record', () => {
    const once = toggleSelected(new Set(), 'a');
    expect([...once]).toEqual(['a']);
    expect(toggleSelected(once, 'a').size).toBe(0);
  });
});

describe('texts', () => {
  it('asks with the number of selected records', () => {
    expect(deleteConfirmText(3)).toBe('确定要删除选中的 3 个文件吗？');
  });

  it('writes the local date and two-digit hours and minutes', () => {
    const text = formatFileTime(new Date(2026, 0, 5, 7, 4).toISOString());
    expect(text).toBe(`${new Date(2026, 0, 5).toLocaleDateString()} 07:04`);
    expect(formatFileTime('not a date')).toBe('');
  });
});
