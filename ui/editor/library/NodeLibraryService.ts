// Favourites, use history, usage counts, templates, node groups and settings of
// the node library, each kept under its own local-storage key. Every key is
// read on its own, so one damaged key never costs the others.
import { Logger } from '../../base/logger';
import { safeStateStorage } from '../../base/safeStorage';
import { isFavorite, isGroup, isNodeUse, isTemplate, isUsageStats, mergeStoredConfig, parseStoredList } from './libraryRecords';
import {
  defaultLibraryConfig,
  libraryStorageKeys as keys,
  presetGroups,
  presetTemplates,
  type FavoriteNode,
  type NodeGroup,
  type NodeLibraryConfig,
  type NodeTemplate,
  type NodeUse,
  type NodeUsageStats,
} from './libraryTypes';

export const LOAD_FAILED = '加载节点库数据失败:';
export const SAVE_FAILED = '保存节点库数据失败:';

export interface NodeLibraryServiceOptions {
  /** Where the records are kept; the page's local storage by default. */
  backing?: () => Storage;
  now?: () => number;
}

const byId = <T,>(records: T[], idOf: (record: T) => string) => new Map(records.map((record) => [idOf(record), record]));

export class NodeLibraryService {
  private static instance: NodeLibraryService | null = null;

  static getInstance(): NodeLibraryService {
    NodeLibraryService.instance ??= new NodeLibraryService();
    return NodeLibraryService.instance;
  }

  /** For tests: the next getInstance starts from storage again. */
  static resetInstance(): void {
    NodeLibraryService.instance = null;
  }

  private favorites = new Map<string, FavoriteNode>();
  private history: NodeUse[] = [];
  private usageStats = new Map<string, NodeUsageStats>();
  private templates = new Map<string, NodeTemplate>();
  private groups = new Map<string, NodeGroup>();
  private config: NodeLibraryConfig = { ...defaultLibraryConfig };
  private readonly storage;
  private readonly now: () => number;

  constructor(options: NodeLibraryServiceOptions = {}) {
    this.storage = safeStateStorage({ backing: options.backing });
    this.now = options.now ?? Date.now;
    this.load();
    const created = this.now();
    for (const template of presetTemplates(created)) if (!this.templates.has(template.id)) this.templates.set(template.id, template);
    for (const group of presetGroups()) if (!this.groups.has(group.id)) this.groups.set(group.id, group);
  }

  private readKey(key: string, apply: (text: string | null) => void): void {
    try {
      apply(this.storage.getItem(key) as string | null);
    } catch (error) {
      Logger.warn(`${LOAD_FAILED} ${key}`, error);
    }
  }

  private load(): void {
    this.readKey(keys.favorites, (text) => {
      this.favorites = byId(parseStoredList(text).filter(isFavorite), (record) => record.nodeId);
    });
    this.readKey(keys.history, (text) => {
      this.history = parseStoredList(text).filter(isNodeUse);
    });
    this.readKey(keys.usageStats, (text) => {
      this.usageStats = byId(parseStoredList(text).filter(isUsageStats), (record) => record.nodeId);
    });
    this.readKey(keys.templates, (text) => {
      this.templates = byId(parseStoredList(text).filter(isTemplate), (record) => record.id);
    });
    this.readKey(keys.groups, (text) => {
      this.groups = byId(parseStoredList(text).filter(isGroup), (record) => record.id);
    });
    this.readKey(keys.config, (text) => {
      this.config = mergeStoredConfig(text);
    });
  }

  private save(): void {
    try {
      const entries: Array<[string, unknown]> = [
        [keys.favorites, [...this.favorites.values()]],
        [keys.history, this.history.slice(0, this.config.maxHistorySize)],
        [keys.usageStats, [...this.usageStats.values()]],
        [keys.templates, [...this.templates.values()].filter((template) => !template.isPreset)],
        [keys.groups, [...this.groups.values()]],
        [keys.config, this.config],
      ];
      for (const [key, value] of entries) this.storage.setItem(key, JSON.stringify(value));
    } catch (error) {
      Logger.warn(SAVE_FAILED, error);
    }
  }

  /** Favourites, most recently used first. */
  getFavorites(): FavoriteNode[] {
    return [...this.favorites.values()].sort((a, b) => b.lastUsedAt - a.lastUsedAt).map((record) => ({ ...record }));
  }

  isFavorite(nodeId: string): boolean {
    return this.favorites.has(nodeId);
  }

  addFavorite(nodeId: string): boolean {
    if (this.favorites.has(nodeId)) return false;
    const now = this.now();
    this.favorites.set(nodeId, { nodeId, addedAt: now, usageCount: 0, lastUsedAt: now });
    this.save();
    Logger.info(`节点 ${nodeId} 已添加到收藏`);
    return true;
  }

  removeFavorite(nodeId: string): boolean {
    const removed = this.favorites.delete(nodeId);
    if (removed) {
      this.save();
      Logger.info(`节点 ${nodeId} 已从收藏移除`);
    }
    return removed;
  }

  addToHistory(nodeId: string, workflowId?: string): void {
    const now = this.now();
    const use: NodeUse = workflowId === undefined ? { nodeId, usedAt: now } : { nodeId, usedAt: now, workflowId };
    this.history = [use, ...this.history].slice(0, this.config.maxHistorySize);
    const favorite = this.favorites.get(nodeId);
    if (favorite) this.favorites.set(nodeId, { ...favorite, usageCount: favorite.usageCount + 1, lastUsedAt: now });
    const stats = this.usageStats.get(nodeId);
    this.usageStats.set(
      nodeId,
      stats ? { ...stats, totalUsage: stats.totalUsage + 1, lastUsed: now } : { nodeId, totalUsage: 1, lastUsed: now, successRate: 1 },
    );
    this.save();
  }

  /** The newest `limit` uses, or all of them. */
  getHistory(limit?: number): NodeUse[] {
    const entries = limit === undefined ? this.history : this.history.slice(0, Math.max(0, limit));
    return entries.map((entry) => ({ ...entry }));
  }

  getUsageStats(nodeId: string): NodeUsageStats | undefined {
    const stats = this.usageStats.get(nodeId);
    return stats && { ...stats };
  }

  /** Every template, latest change first; ties keep their stored order. */
  getAllTemplates(): NodeTemplate[] {
    return [...this.templates.values()].sort((a, b) => b.updatedAt - a.updatedAt);
  }

  getGroups(): NodeGroup[] {
    return [...this.groups.values()].map((group) => ({ ...group, nodeIds: [...group.nodeIds] }));
  }

  getConfig(): NodeLibraryConfig {
    return { ...this.config };
  }
}
