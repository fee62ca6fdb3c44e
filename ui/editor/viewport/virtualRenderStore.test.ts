import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RECENTLY_ADDED_MS, VIRTUAL_RENDER_STORAGE_KEY, useVirtualRenderStore } from './virtualRenderStore';

beforeEach(() => {
  vi.useFakeTimers();
  useVirtualRenderStore.setState({ enabled: false, recentlyAddedNodes: new Set(), savedViewport: null });
});
afterEach(() => {
  vi.useRealTimers();
});

describe('the culling store', () => {
  it('keeps a just-added node for 3 s; adding it again keeps it until the first timer', () => {
    const store = useVirtualRenderStore.getState();
    store.addRecentlyAddedNode('n1');
    vi.advanceTimersByTime(1000);
    store.addRecentlyAddedNode('n1');
    vi.advanceTimersByTime(RECENTLY_ADDED_MS - 1001);
    expect(useVirtualRenderStore.getState().recentlyAddedNodes.has('n1')).toBe(true);
    vi.advanceTimersByTime(1);
    expect(useVirtualRenderStore.getState().recentlyAddedNodes.has('n1')).toBe(false);
  });

  it('persists the settings and the viewport, not the recent set or the statistics', () => {
    const store = useVirtualRenderStore.getState();
    store.setEnabled(true);
    store.saveViewport({ x: 10, y: -20, zoom: 1.5 });
    store.addRecentlyAddedNode('n2');
    store.updatePerformanceStats({ visibleNodeCount: 3 });
    const record = JSON.parse(localStorage.getItem(VIRTUAL_RENDER_STORAGE_KEY) as string);
    expect(record).toEqual({
      state: { enabled: true, nodeThreshold: 500, viewportBuffer: 0.2, preloadMargin: 0.2, savedViewport: { x: 10, y: -20, zoom: 1.5 } },
      version: 0,
    });
    expect(useVirtualRenderStore.getState().performanceStats).toEqual({ visibleNodeCount: 3, totalNodeCount: 0 });
  });
});
