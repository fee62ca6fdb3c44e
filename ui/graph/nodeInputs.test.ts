import { describe, expect, it } from 'vitest';
import type { GraphEdge, GraphNode } from '../base/graphTypes';
import { linksInto } from './nodeInputs';

const node = (id: string): GraphNode => ({ id, type: 'prompt', position: { x: 0, y: 0 }, data: { type: 'prompt' } });
const link = (id: string, source: string, target: string): GraphEdge => ({ id, source, target });

describe('linksInto', () => {
  const nodes = [node('a'), node('b'), node('gen')];
  const edges = [link('1', 'b', 'gen'), link('2', 'gen', 'a'), link('3', 'gone', 'gen'), link('4', 'a', 'gen')];

  it('gives the links into the node in list order, each with its source', () => {
    const links = linksInto('gen', nodes, edges);
    expect(links.map(({ edge }) => edge.id)).toEqual(['1', '3', '4']);
    expect(links.map(({ source }) => source?.id)).toEqual(['b', undefined, 'a']);
  });

  it('gives nothing for a node no link reaches', () => {
    expect(linksInto('b', nodes, edges)).toEqual([]);
  });
});
