import { describe, expect, it } from 'vitest';
import { formatValue } from './formatValue';

const loop: Record<string, unknown> = {};
loop.self = loop;

describe('formatValue', () => {
  it.each([
    [undefined, 'null'],
    [null, 'null'],
    ['text', 'text'],
    [3, '3'],
    [{ a: [1] }, '{\n  "a": [\n    1\n  ]\n}'],
    [loop, '[object Object]'],
    [10n, '10'],
  ])('%s → %s', (value, text) => {
    expect(formatValue(value)).toBe(text);
  });
});
