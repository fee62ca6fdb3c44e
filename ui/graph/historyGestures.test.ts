import { describe, expect, it } from 'vitest';
import { changesNeedSnapshot, type NodeChangeLike } from './historyGestures';
import type { GraphNode } from '../base/graphTypes';

const idle: GraphNode = { id: 'a', type: 'prompt', position: { x: 0, y: 0 }, data: {} };
const dragging: GraphNode = { ...idle, dragging: true };
const resizing: GraphNode = { ...idle, resizing: true };

describe('changesNeedSnapshot', () => {
  it.each<[string, NodeChangeLike[], GraphNode, boolean]>([
    ['a drag starts', [{ type: 'position', id: 'a', dragging: true }], idle, true],
    ['a drag step', [{ type: 'position', id: 'a', dragging: true }], dragging, false],
    ['a drag ends', [{ type: 'position', id: 'a', dragging: false }], dragging, false],
    ['a single move without a drag', [{ type: 'position', id: 'a' }], idle, true],
    ['a measurement', [{ type: 'dimensions', id: 'a' }], idle, false],
    ['a resize starts', [{ type: 'position', id: 'a' }, { type: 'dimensions', id: 'a', resizing: true }], idle, true],
    ['a resize step', [{ type: 'position', id: 'a' }, { type: 'dimensions', id: 'a', resizing: true }], resizing, false],
    ['a resize ends', [{ type: 'dimensions', id: 'a', resizing: false }], resizing, false],
    ['a selection change', [{ type: 'select', id: 'a' }], idle, true],
    ['a removal', [{ type: 'remove', id: 'a' }], idle, true],
    ['a measurement together with a removal', [{ type: 'dimensions', id: 'a' }, { type: 'remove', id: 'a' }], idle, true],
    ['nothing', [], idle, false],
  ])('%s', (_name, changes, current, expected) => {
    expect(changesNeedSnapshot(changes, [], [current])).toBe(expected);
  });

  it('any link change records', () => {
    expect(changesNeedSnapshot([], [{ type: 'select' }], [idle])).toBe(true);
  });
});
