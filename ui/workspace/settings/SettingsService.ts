import { cloneDefaults, defaultSettings, type AllSettings, type CategoryName } from './defaultSettings';
import { isPlainObject } from '../../base/plainObject';
import { mergeSettings, sanitizedCopy } from './mergeSettings';
import { Logger } from '../../base/logger';
import { isQuotaExceeded } from '../../base/safeStorage';
import { showStorageFullNotice } from '../../base/storageNotice';

export const SETTINGS_KEY = 'user_settings';
export const FILE_TAGS_KEY = 'file_tags';
export const SAVE_DELAY_MS = 500;

type Partial2<T> = { [K in keyof T]?: Partial<T[K]> };
type StorageLike = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

/** Delays one kind of write until changes stop for `delayMs`; keeps it pending while writing fails. */
class DebouncedWrite {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private changed = false;
  private noticeShown = false;

  constructor(
    private readonly delayMs: number,
    private readonly write: () => void,
  ) {}

  schedule(): void {
    this.changed = true;
    this.cancel();
    this.timer = setTimeout(() => {
      this.timer = null;
      this.run();
    }, this.delayMs);
  }

  cancel(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  /** Writes now when a change is pending. */
  run(): void {
    if (!this.changed) return;
    try {
      this.write();
      this.changed = false;
      this.noticeShown = false;
    } catch (error) {
      // The change stays marked so the next change writes it again; a full
      // storage is told to the user once until a write succeeds.
      if (isQuotaExceeded(error) && !this.noticeShown) {
        this.noticeShown = true;
        showStorageFullNotice();
      }
    }
  }

  flush(): void {
    this.cancel();
    this.run();
  }

  forget(): void {
    this.cancel();
    this.changed = false;
  }
}

export class SettingsService {
  private static instance: SettingsService | null = null;

  static getInstance(): SettingsService {
    if (!SettingsService.instance) SettingsService.instance = new SettingsService();
    return SettingsService.instance;
  }

  private settings: AllSettings;
  // A Map, so that any path text (even "__proto__") is just a key.
  private fileTags: Map<string, string[]>;
  private readonly settingsWrite: DebouncedWrite;
  private readonly tagsWrite: DebouncedWrite;

  constructor(private readonly storage: StorageLike = window.localStorage) {
    this.settings = this.loadSettings();
    this.fileTags = this.loadFileTags();
    this.settingsWrite = new DebouncedWrite(SAVE_DELAY_MS, () => {
      try {
        this.storage.setItem(SETTINGS_KEY, JSON.stringify(this.settings));
      } catch (error) {
        Logger.error('保存用户设置失败:', error);
        throw error;
      }
    });
    this.tagsWrite = new DebouncedWrite(SAVE_DELAY_MS, () => {
      try {
        this.storage.setItem(FILE_TAGS_KEY, JSON.stringify(Object.fromEntries(this.fileTags)));
      } catch (error) {
        Logger.error('保存文件标签失败:', error);
        throw error;
      }
    });
  }

  private loadSettings(): AllSettings {
    try {
      const text = this.storage.getItem(SETTINGS_KEY);
      if (text === null) return cloneDefaults();
      const parsed: unknown = JSON.parse(text);
      if (!isPlainObject(parsed)) throw new Error('存储的设置不是对象');
      return mergeSettings(cloneDefaults(), parsed);
    } catch (error) {
      Logger.error('加载用户设置失败:', error);
      return cloneDefaults();
    }
  }

  private loadFileTags(): Map<string, string[]> {
    const tags = new Map<string, string[]>();
    try {
      const text = this.storage.getItem(FILE_TAGS_KEY);
      if (text === null) return tags;
      const parsed: unknown = JSON.parse(text);
      if (!isPlainObject(parsed)) throw new Error('存储的文件标签不是对象');
      for (const [path, list] of Object.entries(parsed)) {
        if (Array.isArray(list) && list.length > 0) tags.set(path, list.map(String));
      }
      return tags;
    } catch (error) {
      Logger.error('加载文件标签失败:', error);
      return new Map();
    }
  }

  getAllSettings(): AllSettings {
    return structuredClone(this.settings);
  }

  updateAllSettings(partial: Partial2<AllSettings> | Record<string, unknown>): void {
    if (!isPlainObject(partial)) return;
    this.settings = mergeSettings(this.settings, partial);
    this.settingsWrite.schedule();
  }

  private category<K extends CategoryName>(name: K): AllSettings[K] {
    return { ...this.settings[name] };
  }

  private updateCategory(name: CategoryName, partial: Record<string, unknown>): void {
    if (!isPlainObject(partial)) return;
    this.settings = { ...this.settings, [name]: { ...this.settings[name], ...sanitizedCopy(partial) } };
    this.settingsWrite.schedule();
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
    this.settingsWrite.schedule();
  }

  resetCategoryToDefaults(name: CategoryName): void {
    this.settings = { ...this.settings, [name]: structuredClone(defaultSettings[name]) };
    this.settingsWrite.schedule();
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
      this.settingsWrite.schedule();
      return true;
    } catch (error) {
      Logger.error('导入设置失败:', error);
      return false;
    }
  }

  getFileTags(path: string): string[] {
    return [...(this.fileTags.get(path) ?? [])];
  }

  setFileTags(path: string, tags: string[]): void {
    if (tags.length === 0) this.fileTags.delete(path);
    else this.fileTags.set(path, [...tags]);
    this.tagsWrite.schedule();
  }

  toggleFileTag(path: string, tag: string): string[] {
    const current = this.getFileTags(path);
    const next = current.includes(tag) ? current.filter((t) => t !== tag) : [...current, tag];
    this.setFileTags(path, next);
    return next;
  }

  clearAllTags(): void {
    this.fileTags = new Map();
    this.tagsWrite.forget();
    try {
      this.storage.removeItem(FILE_TAGS_KEY);
    } catch (error) {
      Logger.error('清除文件标签失败:', error);
    }
  }

  /** Performs both pending writes at once. */
  flush(): void {
    this.settingsWrite.flush();
    this.tagsWrite.flush();
  }
}

export const settingsService = SettingsService.getInstance();
