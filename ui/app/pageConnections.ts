// What the main page reaches in pieces that live elsewhere: the layout
// manager's panels and the cache manager. Until the panels are in place the
// calls here say so on the console instead of failing.
import { Logger } from '../base/logger';
import { CacheManager, type CacheClearResult } from '../storage/caches/cacheManager';

export type { CacheClearResult };

// The caches live for the whole page, from the moment it loads.
const cacheManager = CacheManager.getInstance();

export function openPanel(panelId: string): void {
  Logger.info(`[MainPage] 面板 ${panelId} 尚未就绪`);
}

export function togglePanel(panelId: string): void {
  Logger.info(`[MainPage] 面板 ${panelId} 尚未就绪`);
}

export async function clearAllCaches(): Promise<CacheClearResult> {
  return cacheManager.clearAllCaches();
}
