// Node lookups stay right whatever list they are asked of, though one reading of positions serves many lists.
import { describe, expect, it } from 'vitest';
import type { GraphNode } from '../base/graphTypes';
import { indexOfNode, nodeById } from './graphIndex';

const node = (id: string, x = 0): GraphNode => ({ id, type: 'prompt', position: { x, y: 0 }, data: {} });

describe('finding a node in a list', () => {
  const first = [node('a'), node('b'), node('c')];
  // A drag step: a new list with one node replaced, every node where it was.
  const moved = [first[0], node('b', 15), first[2]];
  const reordered = [first[2], first[0], moved[1]];
  const shorter = [first[0], first[2]];

  it.each([
    ['the list the positions were read from', first, 'c', 2],
    ['a new list with a node replaced', moved, 'b', 1],
    ['a list in another order', reordered, 'c', 0],
    ['a list with a node removed', shorter, 'c', 1],
    ['an id the list does not hold', shorter, 'b', -1],
    ['an id no list holds', first, 'z', -1],
  ])('%s', (_, list, id, expected) => {
    expect(indexOfNode(list, id)).toBe(expected);
    expect(nodeById(list, id)).toBe(expected < 0 ? undefined : list[expected]);
  });

  it('going back and forth between lists of different orders finds each node in the list asked of', () => {
    for (let round = 0; round < 3; round += 1) {
      for (const list of [first, reordered, shorter, moved]) {
        for (const id of ['a', 'b', 'c']) expect(nodeById(list, id)).toBe(list.find((candidate) => candidate.id === id));
      }
    }
  });
});
