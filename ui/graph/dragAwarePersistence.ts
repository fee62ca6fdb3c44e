// Persisting the whole graph costs several milliseconds at a thousand nodes.
// While a node is being dragged the write is deferred and coalesced (at most
// one every 250 ms), so a drag step never waits on it; the drop, and every
// other change, is written at once, and a pending write is flushed when the
// page goes away.
import type { PersistStorage, StorageValue } from 'zustand/middleware';
import type { GraphNode } from '../base/graphTypes';

export const DRAG_WRITE_INTERVAL_MS = 250;

export function deferWritesWhileDragging<S extends { nodes: GraphNode[] }>(
  storage: PersistStorage<S>,
  intervalMs = DRAG_WRITE_INTERVAL_MS,
): PersistStorage<S> & { flush(): void } {
  let pending: { name: string; value: StorageValue<S> } | null = null;
  let timer: ReturnType<typeof setTimeout> | undefined;

  const cancel = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
    pending = null;
  };
  const flush = () => {
    const write = pending;
    cancel();
    if (write) void storage.setItem(write.name, write.value);
  };
  if (typeof window !== 'undefined') {
    window.addEventListener('pagehide', flush);
    window.addEventListener('beforeunload', flush);
  }

  return {
    getItem: (name) => storage.getItem(name),
    removeItem: (name) => {
      cancel();
      return storage.removeItem(name);
    },
    setItem: (name, value) => {
      if (value.state.nodes.some((node) => node.dragging === true)) {
        pending = { name, value };
        if (timer === undefined) timer = setTimeout(flush, intervalMs);
        return;
      }
      cancel();
      return storage.setItem(name, value);
    },
    flush,
  };
}
