import { describe, expect, it } from 'vitest';
import { errorText, isFiniteNumber, isRecord, isTextList, isUnsafeKey } from './plainObject';

describe('errorText', () => {
  it.each<[string, unknown, string | undefined, string]>([
    ['an error', new Error('boom'), undefined, 'boom'],
    ['an error-like record', { message: 'said' }, undefined, 'said'],
    ['a thrown text', 'plain', undefined, 'plain'],
    ['a number', 42, undefined, '42'],
    ['an error with an empty message', new Error(''), undefined, ''],
    ['an error, with a fallback', new Error('boom'), 'fallback', 'boom'],
    ['an empty message, with a fallback', new Error(''), 'fallback', 'fallback'],
    ['a thrown text, with a fallback', 'plain', 'fallback', 'fallback'],
    ['nothing, with a fallback', undefined, 'fallback', 'fallback'],
  ])('%s', (_name, error, fallback, expected) => {
    expect(errorText(error, fallback)).toBe(expected);
  });
});

describe('field checks', () => {
  it('tell records, finite numbers, text lists and unsafe keys', () => {
    expect([isRecord({}), isRecord([]), isRecord(null)]).toEqual([true, false, false]);
    expect([isFiniteNumber(1), isFiniteNumber(Number.NaN), isFiniteNumber(Infinity), isFiniteNumber('1')]).toEqual([true, false, false, false]);
    expect([isTextList(['a']), isTextList(['a', 1]), isTextList('a')]).toEqual([true, false, false]);
    expect(['__proto__', 'constructor', 'prototype', 'proto'].map(isUnsafeKey)).toEqual([true, true, true, false]);
  });
});
