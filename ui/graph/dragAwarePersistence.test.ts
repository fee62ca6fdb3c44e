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
});
