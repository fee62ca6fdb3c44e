import { cloneDefaults, defaultSettings, type AllSettings, type CategoryName } from './defaultSettings';
import { isPlainObject } from '../../base/plainObject';
import { mergeSettings, sanitizedCopy } from './mergeSettings';
import { Logger } from '../../base/logger';
import type { StorageBacking } from '../../base/safeStorage';
import { storedRecord, type StoredRecord } from '../../base/storedRecord';

export const SETTINGS_KEY = 'user_settings';
export const FILE_TAGS_KEY = 'file_tags';
export const SAVE_DELAY_MS = 500;

type Partial2<T> = { [K in keyof T]?: Partial<T[K]> };
// A Map, so that any path text (even "__proto__") is just a key.
type FileTags = Map<string, string[]>;

function readSettings(record: unknown): AllSettings {
  if (!isPlainObject(record)) throw new Error('存储的设置不是对象');
  return mergeSettings(cloneDefaults(), record);
}

function readFileTags(record: unknown): FileTags {
  if (!isPlainObject(record)) throw new Error('存储的文件标签不是对象');
  const tags: FileTags = new Map();
  for (const [path, list] of Object.entries(record)) {
    if (Array.isArray(list) && list.length > 0) tags.set(path, list.map(String));
  }
  return tags;
}

export class SettingsService {
  private static instance: SettingsService | null = null;

  static getInstance(): SettingsService {
    if (!SettingsService.instance) SettingsService.instance = new SettingsService();
    return SettingsService.instance;
  }

  // Both kept records write once changes stop for SAVE_DELAY_MS.
  private readonly settingsRecord: StoredRecord<AllSettings>;
  private readonly tagsRecord: StoredRecord<FileTags>;

  constructor(storage: StorageBacking = window.localStorage) {
    const backing = () => storage;
    this.settingsRecord = storedRecord({
      key: SETTINGS_KEY,
      initial: cloneDefaults,
      read: readSettings,
      backing,
      noticeGroup: 'SettingsService',
      writeDelayMs: SAVE_DELAY_MS,
      onReadFailed: (error) => Logger.error('加载用户设置失败:', error),
      onWriteFailed: (error) => Logger.error('保存用户设置失败:', error),
    });
    this.tagsRecord = storedRecord({
      key: FILE_TAGS_KEY,
      initial: (): FileTags => new Map(),
      read: readFileTags,
      write: (tags) => Object.fromEntries(tags),
      backing,
      noticeGroup: 'SettingsService',
      writeDelayMs: SAVE_DELAY_MS,
      onReadFailed: (error) => Logger.error('加载文件标签失败:', error),
      onWriteFailed: (error) => Logger.error('保存文件标签失败:', error),
    });
  }

  private get settings(): AllSettings {
    return this.settingsRecord.get();
  }

  private set settings(next: AllSettings) {
    this.settingsRecord.set(next);
  }

  getAllSettings(): AllSettings {
    return structuredClone(this.settings);
  }

  updateAllSettings(partial: Partial2<AllSettings> | Record<string, unknown>): void {
    if (!isPlainObject(partial)) return;
    this.settings = mergeSettings(this.settings, partial);
  }

  private category<K extends CategoryName>(name: K): AllSettings[K] {
    return { ...this.settings[name] };
  }

  private updateCategory(name: CategoryName, partial: Record<string, unknown>): void {
    if (!isPlainObject(partial)) return;
    this.settings = { ...this.settings, [name]: { ...this.settings[name], ...sanitizedCopy(partial) } };
  }

  getUserSettings() { return this.category('user'); }
  getComfyUISettings() { return this.category('comfyUI'); }
  getAIGenerationSettings() { return this.category('aiGeneration'); }
  getInterfaceSettings() { return this.category('interface'); }
  getPerformanceSettings() { return this.category('performance'); }
  getWorkflowSettings() { return this.category('workflow'); }
  getAdvancedSettings() { return this.category('advanced'); }

  updateUserSettings(partial: Record<string, unknown>) { this.updateCategory('user', partial); }
  updateComfyUISettings(partial: Record<string, unknown>) { this.updateCategory('comfyUI', partial); }
  updateAIGenerationSettings(partial: Record<string, unknown>) { this.updateCategory('aiGeneration', partial); }
  updateInterfaceSettings(partial: Record<string, unknown>) { this.updateCategory('interface', partial); }
  updatePerformanceSettings(partial: Record<string, unknown>) { this.updateCategory('performance', partial); }
  updateWorkflowSettings(partial: Record<string, unknown>) { this.updateCategory('workflow', partial); }
  updateAdvancedSettings(partial: Record<string, unknown>) { this.updateCategory('advanced', partial); }

  resetToDefaults(): void {
    this.settings = cloneDefaults();
  }

  resetCategoryToDefaults(name: CategoryName): void {
    this.settings = { ...this.settings, [name]: structuredClone(defaultSettings[name]) };
  }

  exportSettings(): string {
    return JSON.stringify(this.settings, null, 2);
  }

  /** Replaces the settings with the defaults merged with the given JSON object; false (and nothing changed) otherwise. */
  importSettings(text: string): boolean {
    try {
      const parsed: unknown = JSON.parse(text);
      if (!isPlainObject(parsed)) throw new Error('设置文件必须是 JSON 对象');
      this.settings = mergeSettings(cloneDefaults(), parsed);
      return true;
    } catch (error) {
      Logger.error('导入设置失败:', error);
      return false;
    }
  }

  getFileTags(path: string): string[] {
    return [...(this.tagsRecord.get().get(path) ?? [])];
  }

  setFileTags(path: string, tags: string[]): void {
    const next = new Map(this.tagsRecord.get());
    if (tags.length === 0) next.delete(path);
    else next.set(path, [...tags]);
    this.tagsRecord.set(next);
  }

  toggleFileTag(path: string, tag: string): string[] {
    const current = this.getFileTags(path);
    const next = current.includes(tag) ? current.filter((t) => t !== tag) : [...current, tag];
    this.setFileTags(path, next);
    return next;
  }

  clearAllTags(): void {
    this.tagsRecord.remove();
  }

  /** Performs both pending writes at once. */
  flush(): void {
    this.settingsRecord.flush();
    this.tagsRecord.flush();
  }
}

export const settingsService = SettingsService.getInstance();
