import { describe, expect, it } from 'vitest';
import type { GraphNode } from '../base/graphTypes';
import { isNodeOfKind, nodeKind, type KindedRecord } from './nodeKind';

const at = { x: 0, y: 0 };

describe('nodeKind', () => {
  it.each<[string, KindedRecord | null | undefined, string]>([
    ['both names alike', { type: 'imageGen', data: { type: 'imageGen' } }, 'imageGen'],
    ['only the data names it', { data: { type: 'prompt' } }, 'prompt'],
    ['only the view type names it', { type: 'prompt', data: {} }, 'prompt'],
    ['the data wins when they differ', { type: 'generic', data: { type: 'imageGen' } }, 'imageGen'],
    ['an empty data type falls back to the view type', { type: 'videoGen', data: { type: '' } }, 'videoGen'],
    ['a data type that is no text falls back', { type: 'output', data: { type: 7 } }, 'output'],
    ['data that is no record', { type: 'seedream', data: 'x' }, 'seedream'],
    ['nothing named', { data: {} }, ''],
    ['no node', undefined, ''],
    ['a null node', null, ''],
  ])('%s', (_name, node, kind) => {
    expect(nodeKind(node)).toBe(kind);
  });
});

describe('isNodeOfKind', () => {
  const prompt: GraphNode = { id: 'p', type: 'prompt', position: at, data: { type: 'prompt', prompt: 'a cat' } };
  const image: GraphNode = { id: 'i', type: 'imageInput', position: at, data: { type: 'imageInput' } };

  it('answers for any of the kinds asked, and types the data', () => {
    expect(isNodeOfKind(prompt, 'prompt')).toBe(true);
    expect(isNodeOfKind(image, 'prompt')).toBe(false);
    expect(isNodeOfKind(image, 'imageInput', 'imageGen')).toBe(true);
    expect(isNodeOfKind(undefined, 'prompt')).toBe(false);
    if (isNodeOfKind(prompt, 'prompt')) expect(prompt.data.prompt).toBe('a cat');
  });
});
