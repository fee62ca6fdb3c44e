// Persisting the whole graph costs tens of milliseconds at a few thousand
// nodes (serialising it and handing it to the web view's storage), a frame or
// two each time. While a node is being dragged the write is deferred and
// coalesced (at most one every 5 s, so only a long drag is saved midway), so
// drag steps do not stall on it; the drop, and every other change, is written
// at once, and a pending write is flushed when the page goes away. A write of
// the graph already written (the store changed only its selection or its undo
// history, which are not saved) is skipped.
import type { PersistStorage, StorageValue } from 'zustand/middleware';
import { shallow } from 'zustand/vanilla/shallow';
import type { GraphNode } from '../base/graphTypes';

export const DRAG_WRITE_INTERVAL_MS = 5000;

export function deferWritesWhileDragging<S extends { nodes: GraphNode[] }>(
  storage: PersistStorage<S>,
  intervalMs = DRAG_WRITE_INTERVAL_MS,
): PersistStorage<S> & { flush(): void } {
  let pending: { name: string; value: StorageValue<S> } | null = null;
  let timer: ReturnType<typeof setTimeout> | undefined;
  // What was last handed to the storage, under its name.
  let written: { name: string; value: StorageValue<S> } | null = null;
  const alreadyWritten = (name: string, value: StorageValue<S>) =>
    written !== null && written.name === name && written.value.version === value.version && shallow(written.value.state, value.state);
  const write = (name: string, value: StorageValue<S>) => {
    const kept = storage.setItem(name, value);
    // A write the storage refused (full) is tried again with the next change, whatever it is.
    written = kept === false ? null : { name, value };
    return kept;
  };

  const cancel = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
    pending = null;
  };
  const flush = () => {
    const due = pending;
    cancel();
    if (due) void write(due.name, due.value);
  };
  if (typeof window !== 'undefined') {
    window.addEventListener('pagehide', flush);
    window.addEventListener('beforeunload', flush);
  }

  return {
    getItem: (name) => storage.getItem(name),
    removeItem: (name) => {
      cancel();
      written = null;
      return storage.removeItem(name);
    },
    setItem: (name, value) => {
      if (value.state.nodes.some((node) => node.dragging === true)) {
        pending = { name, value };
        if (timer === undefined) timer = setTimeout(flush, intervalMs);
        return;
      }
      cancel();
      if (alreadyWritten(name, value)) return;
      return write(name, value);
    },
    flush,
  };
}
