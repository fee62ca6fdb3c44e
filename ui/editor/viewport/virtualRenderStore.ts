// Culling settings, the nodes that must stay drawn because they were just
// added, the last viewport and a few statistics. Persisted under
// "virtual-render-storage" (settings and viewport only).
import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { safeJsonStorage } from '../../base/safeStorage';
import { DEFAULT_VIEWPORT_BUFFER } from './viewportCulling';
import type { Viewport } from './wheelZoom';

export const VIRTUAL_RENDER_STORAGE_KEY = 'virtual-render-storage';
export const RECENTLY_ADDED_MS = 3000;

export interface PerformanceStats {
  visibleNodeCount: number;
  totalNodeCount: number;
}

export interface VirtualRenderState {
  enabled: boolean;
  nodeThreshold: number;
  viewportBuffer: number;
  preloadMargin: number;
  savedViewport: Viewport | null;
  recentlyAddedNodes: ReadonlySet<string>;
  performanceStats: PerformanceStats;

  setEnabled(enabled: boolean): void;
  saveViewport(viewport: Viewport): void;
  updatePerformanceStats(stats: Partial<PerformanceStats>): void;
  addRecentlyAddedNode(nodeId: string): void;
}

type PersistedVirtualRender = Pick<VirtualRenderState, 'enabled' | 'nodeThreshold' | 'viewportBuffer' | 'preloadMargin' | 'savedViewport'>;

const isNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

function checkSettings(state: unknown): PersistedVirtualRender | null {
  if (!state || typeof state !== 'object') return null;
  const { enabled, nodeThreshold, viewportBuffer, preloadMargin, savedViewport } = state as Record<string, unknown>;
  if (typeof enabled !== 'boolean' || !isNumber(nodeThreshold) || !isNumber(viewportBuffer) || !isNumber(preloadMargin)) return null;
  let viewport: Viewport | null = null;
  if (savedViewport !== null && savedViewport !== undefined) {
    const { x, y, zoom } = savedViewport as Record<string, unknown>;
    if (!isNumber(x) || !isNumber(y) || !isNumber(zoom) || zoom <= 0) return null;
    viewport = { x, y, zoom };
  }
  return { enabled, nodeThreshold, viewportBuffer, preloadMargin, savedViewport: viewport };
}

export const useVirtualRenderStore = create<VirtualRenderState>()(
  persist(
    (set) => ({
      enabled: false,
      nodeThreshold: 500,
      viewportBuffer: DEFAULT_VIEWPORT_BUFFER,
      preloadMargin: 0.2,
      savedViewport: null,
      recentlyAddedNodes: new Set<string>(),
      performanceStats: { visibleNodeCount: 0, totalNodeCount: 0 },

      setEnabled: (enabled) => set({ enabled }),
      saveViewport: (viewport) => set({ savedViewport: { x: viewport.x, y: viewport.y, zoom: viewport.zoom } }),
      updatePerformanceStats: (stats) => set((state) => ({ performanceStats: { ...state.performanceStats, ...stats } })),
      addRecentlyAddedNode: (nodeId) => {
        set((state) => ({ recentlyAddedNodes: new Set(state.recentlyAddedNodes).add(nodeId) }));
        setTimeout(() => {
          set((state) => {
            if (!state.recentlyAddedNodes.has(nodeId)) return {};
            const next = new Set(state.recentlyAddedNodes);
            next.delete(nodeId);
            return { recentlyAddedNodes: next };
          });
        }, RECENTLY_ADDED_MS);
      },
    }),
    {
      name: VIRTUAL_RENDER_STORAGE_KEY,
      version: 0,
      storage: safeJsonStorage<PersistedVirtualRender>({ version: 0, validateState: checkSettings }),
      partialize: (state) => ({
        enabled: state.enabled,
        nodeThreshold: state.nodeThreshold,
        viewportBuffer: state.viewportBuffer,
        preloadMargin: state.preloadMargin,
        savedViewport: state.savedViewport,
      }),
    },
  ),
);

export const VirtualRenderStore = useVirtualRenderStore;
