import type { PersistStorage, StorageValue } from 'zustand/middleware';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deferWritesWhileDragging } from './dragAwarePersistence';
import type { GraphNode } from '../base/graphTypes';

type State = { nodes: GraphNode[] };
const node = (y: number, dragging?: boolean): GraphNode => ({ id: 'a', type: 'prompt', position: { x: 0, y }, data: {}, dragging });
const value = (y: number, dragging?: boolean): StorageValue<State> => ({ state: { nodes: [node(y, dragging)] }, version: 1 });

function recorder() {
  const writes: number[] = [];
  const storage: PersistStorage<State> = {
    getItem: () => null,
    setItem: (_name, written) => {
      writes.push(written.state.nodes[0].position.y);
    },
    removeItem: () => undefined,
  };
  return { writes, storage };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('graph writes during a drag', () => {
  it('coalesces drag steps, writes the drop at once and drops the stale pending write', () => {
    const { writes, storage } = recorder();
    const deferred = deferWritesWhileDragging(storage, 250);
    deferred.setItem('k', value(1, true));
    deferred.setItem('k', value(2, true));
    expect(writes).toEqual([]);
    vi.advanceTimersByTime(250);
    expect(writes).toEqual([2]);
    deferred.setItem('k', value(3, true));
    deferred.setItem('k', value(4, false));
    expect(writes).toEqual([2, 4]);
    vi.advanceTimersByTime(1000);
    expect(writes).toEqual([2, 4]);
  });

  it('writes other changes at once and flushes a pending write when asked', () => {
    const { writes, storage } = recorder();
    const deferred = deferWritesWhileDragging(storage, 250);
    deferred.setItem('k', value(5));
    deferred.setItem('k', value(6, true));
    deferred.flush();
    expect(writes).toEqual([5, 6]);
  });

  it('writes nothing for a change that leaves the saved graph as it was, and tries a refused write again', () => {
    const { writes, storage } = recorder();
    let refuse = false;
    const refusing: PersistStorage<State> = { ...storage, setItem: (name, written) => (refuse ? false : storage.setItem(name, written)) };
    const deferred = deferWritesWhileDragging(refusing, 250);
    const graph = value(7);
    deferred.setItem('k', graph);
    // The selection or the undo history changed: the store hands over the same lists.
    deferred.setItem('k', { state: { ...graph.state }, version: 1 });
    expect(writes).toEqual([7]);
    // Cleared and written again, or written under another version: written.
    deferred.removeItem('k');
    deferred.setItem('k', graph);
    deferred.setItem('k', { ...graph, version: 2 });
    expect(writes).toEqual([7, 7, 7]);
    refuse = true;
    const bigger = value(8);
    deferred.setItem('k', bigger);
    refuse = false;
    deferred.setItem('k', { state: { ...bigger.state }, version: 1 });
    expect(writes).toEqual([7, 7, 7, 8]);
  });
});
