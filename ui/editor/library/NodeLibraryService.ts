// Favourites, use history, usage counts, templates, node groups and settings of
// the node library, each kept under its own local-storage key. Every key is
// read on its own, so one damaged key never costs the others.
import { Logger } from '../../base/logger';
import type { StorageBacking } from '../../base/safeStorage';
import { storedRecord, type StoredRecord, type StoredRecordOptions } from '../../base/storedRecord';
import { isFavorite, isGroup, isNodeUse, isTemplate, isUsageStats, mergeStoredConfig, storedList } from './libraryRecords';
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
  backing?: () => StorageBacking;
  now?: () => number;
}

const byId = <T,>(records: T[], idOf: (record: T) => string) => new Map(records.map((record) => [idOf(record), record]));

/** The stored records of the wrong shape left out; presets missing from them added after. */
function withPresets<T>(stored: Map<string, T>, presets: T[], idOf: (record: T) => string): Map<string, T> {
  for (const preset of presets) if (!stored.has(idOf(preset))) stored.set(idOf(preset), preset);
  return stored;
}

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

  private readonly favoritesRecord: StoredRecord<Map<string, FavoriteNode>>;
  private readonly historyRecord: StoredRecord<NodeUse[]>;
  private readonly usageStatsRecord: StoredRecord<Map<string, NodeUsageStats>>;
  private readonly templatesRecord: StoredRecord<Map<string, NodeTemplate>>;
  private readonly groupsRecord: StoredRecord<Map<string, NodeGroup>>;
  private readonly configRecord: StoredRecord<NodeLibraryConfig>;
  private readonly records: ReadonlyArray<Pick<StoredRecord<unknown>, 'save'>>;
  private readonly now: () => number;

  // Every key is read on its own, so one damaged key never costs the others.
  constructor(options: NodeLibraryServiceOptions = {}) {
    this.now = options.now ?? Date.now;
    const created = this.now();
    const kept = <T,>(key: string, initial: () => T, read: (value: unknown) => T, write?: (value: T) => unknown): StoredRecord<T> =>
      storedRecord<T>({
        key,
        initial,
        read,
        write,
        backing: options.backing,
        noticeGroup: 'NodeLibraryService',
        onReadFailed: (error) => Logger.warn(`${LOAD_FAILED} ${key}`, error),
        onWriteFailed: (error) => Logger.warn(SAVE_FAILED, error),
      } satisfies StoredRecordOptions<T>);
    const list = <T,>(value: unknown, is: (item: unknown) => item is T) => storedList(value).filter(is);
    this.favoritesRecord = kept(keys.favorites, () => new Map(), (value) => byId(list(value, isFavorite), (record) => record.nodeId), (map) => [...map.values()]);
    this.historyRecord = kept(keys.history, () => [], (value) => list(value, isNodeUse), (history) => history.slice(0, this.config.maxHistorySize));
    this.usageStatsRecord = kept(keys.usageStats, () => new Map(), (value) => byId(list(value, isUsageStats), (record) => record.nodeId), (map) => [...map.values()]);
    const templateId = (template: NodeTemplate) => template.id;
    this.templatesRecord = kept(
      keys.templates,
      () => byId(presetTemplates(created), templateId),
      (value) => withPresets(byId(list(value, isTemplate), templateId), presetTemplates(created), templateId),
      (map) => [...map.values()].filter((template) => !template.isPreset),
    );
    const groupId = (group: NodeGroup) => group.id;
    this.groupsRecord = kept(
      keys.groups,
      () => byId(presetGroups(), groupId),
      (value) => withPresets(byId(list(value, isGroup), groupId), presetGroups(), groupId),
      (map) => [...map.values()],
    );
    this.configRecord = kept(keys.config, () => ({ ...defaultLibraryConfig }), mergeStoredConfig);
    this.records = [this.favoritesRecord, this.historyRecord, this.usageStatsRecord, this.templatesRecord, this.groupsRecord, this.configRecord];
  }

  private get favorites() { return this.favoritesRecord.get(); }
  private get history() { return this.historyRecord.get(); }
  private get usageStats() { return this.usageStatsRecord.get(); }
  private get templates() { return this.templatesRecord.get(); }
  private get groups() { return this.groupsRecord.get(); }
  private get config() { return this.configRecord.get(); }

  /** After a change the library keeps every key, as it always has: the changed ones wrote themselves. */
  private saveUnchanged(...changed: object[]): void {
    for (const record of this.records) if (!changed.includes(record)) record.save();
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
    this.favoritesRecord.set(new Map(this.favorites).set(nodeId, { nodeId, addedAt: now, usageCount: 0, lastUsedAt: now }));
    this.saveUnchanged(this.favoritesRecord);
    Logger.info(`节点 ${nodeId} 已添加到收藏`);
    return true;
  }

  removeFavorite(nodeId: string): boolean {
    const removed = this.favorites.has(nodeId);
    if (removed) {
      const next = new Map(this.favorites);
      next.delete(nodeId);
      this.favoritesRecord.set(next);
      this.saveUnchanged(this.favoritesRecord);
      Logger.info(`节点 ${nodeId} 已从收藏移除`);
    }
    return removed;
  }

  addToHistory(nodeId: string, workflowId?: string): void {
    const now = this.now();
    const use: NodeUse = workflowId === undefined ? { nodeId, usedAt: now } : { nodeId, usedAt: now, workflowId };
    this.historyRecord.set([use, ...this.history].slice(0, this.config.maxHistorySize));
    const favorite = this.favorites.get(nodeId);
    if (favorite) this.favoritesRecord.set(new Map(this.favorites).set(nodeId, { ...favorite, usageCount: favorite.usageCount + 1, lastUsedAt: now }));
    const stats = this.usageStats.get(nodeId);
    this.usageStatsRecord.set(
      new Map(this.usageStats).set(
        nodeId,
        stats ? { ...stats, totalUsage: stats.totalUsage + 1, lastUsed: now } : { nodeId, totalUsage: 1, lastUsed: now, successRate: 1 },
      ),
    );
    this.saveUnchanged(this.historyRecord, this.usageStatsRecord, ...(favorite ? [this.favoritesRecord] : []));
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
