import { describe, expect, it } from 'vitest';
import type { GraphEdge } from '../base/graphTypes';
import { connectLink, isSameLink } from './linking';

const ids = () => {
  let next = 0;
  return () => `link-${++next}`;
};

describe('making a link', () => {
  it('gives a new link its id, type, animation and style, leaving out null handles', () => {
    const outcome = connectLink([], { source: 'a', target: 'b', sourceHandle: null, targetHandle: 'prompt' }, ids());
    expect(outcome).toEqual({
      kind: 'added',
      edge: { id: 'link-1', source: 'a', target: 'b', targetHandle: 'prompt', animated: true, type: 'comfyui', style: { stroke: '#4B21FF', strokeWidth: 2 } },
      edges: [expect.objectContaining({ id: 'link-1' })],
    });
    if (outcome.kind === 'added') expect('sourceHandle' in outcome.edge).toBe(false);
  });

  it.each([
    ['a link to the same node', { source: 'a', target: 'a', sourceHandle: 'x', targetHandle: 'y' }],
    ['a link without a source', { source: null, target: 'b' }],
    ['a link without a target', { source: 'a', target: '' }],
  ])('refuses %s', (_name, connection) => {
    expect(connectLink([], connection, ids()).kind).toBe('refused');
  });

  it('keeps one link when the same two handles are linked twice; absent and null handles are equal', () => {
    const existing: GraphEdge[] = [{ id: 'e1', source: 'a', target: 'b' }];
    expect(connectLink(existing, { source: 'a', target: 'b', sourceHandle: null, targetHandle: null }, ids()).kind).toBe('duplicate');
    expect(connectLink(existing, { source: 'a', target: 'b', sourceHandle: 'image', targetHandle: null }, ids()).kind).toBe('added');
    expect(connectLink(existing, { source: 'b', target: 'a' }, ids()).kind).toBe('added');
  });

  it('compares handles exactly', () => {
    const edge = { source: 'a', target: 'b', sourceHandle: 'image', targetHandle: 'image' };
    expect(isSameLink(edge, { source: 'a', target: 'b', sourceHandle: 'image', targetHandle: 'image' })).toBe(true);
    expect(isSameLink(edge, { source: 'a', target: 'b', sourceHandle: 'image', targetHandle: 'prompt' })).toBe(false);
  });
});
