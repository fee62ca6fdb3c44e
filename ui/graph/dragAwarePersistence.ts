// Persisting the whole graph costs tens of milliseconds at a few thousand
// nodes (serialising it and handing it to the web view's storage), a frame or
// two each time. While a node is being dragged the write is deferred and
// coalesced (at most one every 5 s, so only a long drag is saved midway), so
// drag steps do not stall on it; the drop, and every other change, is written
// at once, and a pending write is flushed when the page goes away.
import type { PersistStorage, StorageValue } from 'zustand/middleware';
import type { GraphNode } from '../base/graphTypes';

export const DRAG_WRITE_INTERVAL_MS = 5000;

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
