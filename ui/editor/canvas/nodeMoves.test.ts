// A drag step applied by replacing the moved nodes gives what the flow library's own change list gives.
import { applyNodeChanges, type NodeChange } from '@xyflow/react';
import { expect, it } from 'vitest';
import type { GraphNode } from '../../base/graphTypes';
import { withNodeChanges } from './nodeMoves';

const nodes: GraphNode[] = ['a', 'b', 'c'].map((id, index) => ({ id, type: 'prompt', position: { x: index * 100, y: 0 }, data: {}, measured: { width: 10, height: 10 } }));
const move = (id: string, x: number, dragging?: boolean): NodeChange<GraphNode> => ({ type: 'position', id, position: { x, y: 5 }, dragging });

it.each<[string, NodeChange<GraphNode>[]]>([
  ['one node moved while dragged', [move('b', 15, true)]],
  ['the drop, which names no position', [{ type: 'position', id: 'b', dragging: false }]],
  ['a group moved', [move('a', 1, true), move('c', 301, true)]],
  ['two changes to one node', [move('a', 1, true), move('a', 2)]],
  ['a node the list does not hold', [move('z', 1, true)]],
  ['a move beside a selection mark (the library applies it)', [move('a', 1), { type: 'select', id: 'b', selected: true }]],
  ['a removal', [{ type: 'remove', id: 'b' }]],
])('%s', (_, changes) => {
  const before = structuredClone(nodes);
  const applied = withNodeChanges(changes, nodes);
  expect(applied).toEqual(applyNodeChanges(changes, nodes));
  // Untouched nodes stay the same objects, and the list given is left as it was.
  applied.forEach((node, index) => {
    if (!changes.some((change) => 'id' in change && change.id === node.id)) expect(node).toBe(nodes.find((original) => original.id === node.id));
    else if (index < nodes.length && nodes[index].id === node.id) expect(node).not.toBe(nodes[index]);
  });
  expect(nodes).toEqual(before);
});
