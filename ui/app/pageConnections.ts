// What the main page reaches in pieces that live elsewhere: the layout
// manager's panels and the cache manager. Until those pieces are in place the
// calls here say so on the console instead of failing.
import { Logger } from '../base/logger';

export interface CacheClearResult {
  success: boolean;
  clearedCaches: string[];
  errors: string[];
  timestamp: number;
}

export function openPanel(panelId: string): void {
  Logger.info(`[MainPage] 面板 ${panelId} 尚未就绪`);
}

export function togglePanel(panelId: string): void {
  Logger.info(`[MainPage] 面板 ${panelId} 尚未就绪`);
}

export async function clearAllCaches(): Promise<CacheClearResult> {
  return { success: false, clearedCaches: [], errors: ['缓存管理尚未就绪'], timestamp: Date.now() };
}
