// Where the far-out link layer puts a link's ends: where the canvas's own link
// views put them, from the measured handles of the two nodes.
import { Position, type InternalNode } from '@xyflow/react';
import { describe, expect, it } from 'vitest';
import type { GraphNode } from '../../base/graphTypes';
import { linkEnds } from './FarLinks';

type Box = { id: string | null; position: Position; x: number; y: number; width: number; height: number };

function node(x: number, y: number, handles: { source?: Box[]; target?: Box[] } | undefined, measured = { width: 300, height: 200 }): InternalNode<GraphNode> {
  return {
    id: 'n',
    position: { x, y },
    data: {},
    measured,
    internals: {
      positionAbsolute: { x, y },
      z: 0,
      userNode: {} as GraphNode,
      handleBounds: handles ? { source: handles.source ?? null, target: handles.target ?? null } : undefined,
    },
  } as unknown as InternalNode<GraphNode>;
}

const box = (id: string | null, position: Position, x: number, y: number): Box => ({ id, position, x, y, width: 10, height: 10 });

describe('a far-out link\'s ends', () => {
  const source = node(100, 50, { source: [box('a', Position.Right, 295, 20), box('b', Position.Bottom, 145, 195)] });
  const target = node(1000, 400, { target: [box('in', Position.Left, -5, 95), box('top', Position.Top, 145, -5)] });

  it.each([
    ['named handles, right to left', 'a', 'in', { sourceX: 405, sourceY: 75, targetX: 995, targetY: 500 }],
    ['bottom to top', 'b', 'top', { sourceX: 250, sourceY: 255, targetX: 1150, targetY: 395 }],
    ['no names: each node\'s first handle of the kind', null, null, { sourceX: 405, sourceY: 75, targetX: 995, targetY: 500 }],
  ])('%s', (_, sourceHandle, targetHandle, expected) => {
    expect(linkEnds({ id: 'e', sourceHandle, targetHandle }, source, target)).toEqual(expected);
  });

  it.each([
    ['a handle the node does not have', { id: 'e', sourceHandle: 'gone', targetHandle: 'in' }, source, target],
    ['a node not measured yet', { id: 'e', sourceHandle: 'a', targetHandle: 'in' }, node(0, 0, undefined), target],
    ['a node of no size', { id: 'e', sourceHandle: 'a', targetHandle: 'in' }, node(0, 0, { source: [box('a', Position.Right, 0, 0)] }, { width: 0, height: 0 }), target],
    ['a node not on the canvas', { id: 'e', sourceHandle: 'a', targetHandle: 'in' }, undefined, target],
  ])('none for %s', (_, edge, from, to) => {
    expect(linkEnds(edge, from, to)).toBeNull();
  });
});
