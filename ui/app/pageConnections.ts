// What the main page reaches in pieces that live elsewhere: the layout
// manager's panels and the cache manager.
import { LayoutManager } from '../editor/layout/layoutManager';
import { CacheManager, type CacheClearResult } from '../storage/caches/cacheManager';

export type { CacheClearResult };

// The caches live for the whole page, from the moment it loads.
const cacheManager = CacheManager.getInstance();

export function openPanel(panelId: string): void {
  LayoutManager.getInstance().openPanel(panelId);
}

export function togglePanel(panelId: string): void {
  LayoutManager.getInstance().togglePanel(panelId);
}

export async function clearAllCaches(): Promise<CacheClearResult> {
  return cacheManager.clearAllCaches();
}
