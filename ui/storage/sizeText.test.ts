import { describe, expect, it } from 'vitest';
import { formatSize } from './sizeText';

describe('formatSize', () => {
  it.each([
    [0, '0 B'],
    [1, '1 B'],
    [1023, '1023 B'],
    [1024, '1 KB'],
    [1536, '1.5 KB'],
    [3 * 1024, '3 KB'],
    [1024 * 1024 - 1, '1024 KB'],
    [1234567, '1.18 MB'],
    [524_288_000, '500 MB'],
    [1024 ** 3, '1 GB'],
    [5 * 1024 ** 4, '5120 GB'],
    [0.5, '0.5 B'],
    [-5, '0 B'],
    [Number.NaN, '0 B'],
  ])('%s bytes read %s', (bytes, text) => {
    expect(formatSize(bytes)).toBe(text);
  });
});
