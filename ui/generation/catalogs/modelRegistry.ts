import { logger } from '../../base/logger';
import { storedRecord, type StoredRecord } from '../../base/storedRecord';
import { builtInModels, type ModelInfo, type ModelType } from './modelCatalog';
import { isRecord, isUnsafeKey } from '../../base/plainObject';

export type { ModelInfo, ModelType, VoiceOption } from './modelCatalog';

export const MODEL_PREFERENCES_KEY = 'model-registry-preferences';
const RECENT_LIMIT = 20;
export interface ModelPreferences {
  favoriteModels: string[];
  /** Most recent first, at most twenty. */
  recentUsed: string[];
  usageCount: Record<string, number>;
}

function textList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((item): item is string => typeof item === 'string') : [];
}

function emptyPreferences(): ModelPreferences {
  return { favoriteModels: [], recentUsed: [], usageCount: {} };
}

/** Takes each user's preferences field by field; anything of another shape is left out. */
function checkedPreferences(value: unknown): Map<string, ModelPreferences> {
  const result = new Map<string, ModelPreferences>();
  if (!isRecord(value)) throw new Error('偏好记录格式不正确');
  for (const [user, stored] of Object.entries(value)) {
    if (isUnsafeKey(user) || !isRecord(stored)) continue;
    const usageCount: Record<string, number> = {};
    if (isRecord(stored.usageCount)) {
      for (const [id, count] of Object.entries(stored.usageCount)) {
        if (!isUnsafeKey(id) && typeof count === 'number' && Number.isFinite(count)) usageCount[id] = count;
      }
    }
    result.set(user, {
      favoriteModels: textList(stored.favoriteModels),
      recentUsed: textList(stored.recentUsed).slice(0, RECENT_LIMIT),
      usageCount,
    });
  }
  return result;
}

function matches(model: ModelInfo, query: string): boolean {
  const q = query.toLowerCase();
  return (
    model.name.toLowerCase().includes(q) ||
    model.description.toLowerCase().includes(q) ||
    model.tags.some((tag) => tag.toLowerCase().includes(q))
  );
}

export function byRatingDescending(a: ModelInfo, b: ModelInfo): number {
  return (b.qualityRating ?? 0) - (a.qualityRating ?? 0);
}

/** The generation models the program knows, with per-user favourites and usage. */
export class ModelRegistry {
  private static instance: ModelRegistry | null = null;
  private readonly models = new Map<string, ModelInfo>();
  private readonly preferences: StoredRecord<Map<string, ModelPreferences>>;

  static getInstance(): ModelRegistry {
    ModelRegistry.instance ??= new ModelRegistry();
    return ModelRegistry.instance;
  }

  private constructor() {
    for (const model of builtInModels()) this.models.set(model.id, model);
    this.preferences = storedRecord({
      key: MODEL_PREFERENCES_KEY,
      initial: () => new Map<string, ModelPreferences>(),
      read: checkedPreferences,
      write: (preferences) => Object.fromEntries(preferences),
      onReadFailed: (error) => logger.warn('加载用户偏好失败:', error),
      onWriteFailed: (error) => logger.error('保存用户偏好失败:', error),
    });
    logger.info(`模型注册表初始化完成，共 ${this.models.size} 个模型`);
  }

  private active(): ModelInfo[] {
    return [...this.models.values()].filter((model) => model.isActive);
  }

  getAllModels(): ModelInfo[] {
    return this.active();
  }

  getModelsByProvider(provider: string): ModelInfo[] {
    return this.active().filter((model) => model.provider === provider);
  }

  /** Models of the type, and the models that make both images and video. */
  getModelsByType(type: ModelType): ModelInfo[] {
    return this.active().filter((model) => model.type === type || model.type === 'both');
  }

  getModelById(id: string): ModelInfo | undefined {
    return this.models.get(id);
  }

  getPopularModels(limit = 10): ModelInfo[] {
    return this.active()
      .filter((model) => model.isPopular)
      .sort(byRatingDescending)
      .slice(0, Math.max(0, limit));
  }

  searchModels(query: string): ModelInfo[] {
    return this.active().filter((model) => matches(model, query));
  }

  getModelsByTags(tags: string[]): ModelInfo[] {
    return this.active().filter((model) => model.tags.some((tag) => tags.includes(tag)));
  }

  addModel(model: ModelInfo): void {
    this.models.set(model.id, model);
    logger.info(`添加新模型: ${model.name}`);
  }

  updateModel(id: string, patch: Partial<ModelInfo>): void {
    const model = this.models.get(id);
    if (!model) return;
    const updated = { ...model, ...patch, id };
    this.models.set(id, updated);
    logger.info(`更新模型: ${updated.name}`);
  }

  getUserPreferences(user = 'default'): ModelPreferences {
    return this.preferences.get().get(user) ?? emptyPreferences();
  }

  /** Stores the user's changed preferences; a user named like a prototype key is never stored. */
  private putPreferences(user: string, preferences: ModelPreferences): void {
    if (!isUnsafeKey(user)) this.preferences.set(new Map(this.preferences.get()).set(user, preferences));
  }

  markModelAsUsed(modelId: string, user = 'default'): void {
    const preferences = this.getUserPreferences(user);
    const usageCount = isUnsafeKey(modelId) ? preferences.usageCount : { ...preferences.usageCount, [modelId]: (preferences.usageCount[modelId] ?? 0) + 1 };
    const recentUsed = [modelId, ...preferences.recentUsed.filter((id) => id !== modelId)].slice(0, RECENT_LIMIT);
    this.putPreferences(user, { ...preferences, usageCount, recentUsed });
  }

  addToFavorites(modelId: string, user = 'default'): void {
    const preferences = this.getUserPreferences(user);
    if (preferences.favoriteModels.includes(modelId)) return;
    this.putPreferences(user, { ...preferences, favoriteModels: [...preferences.favoriteModels, modelId] });
    logger.info(`添加收藏模型: ${modelId}`);
  }

  removeFromFavorites(modelId: string, user = 'default'): void {
    const preferences = this.getUserPreferences(user);
    this.putPreferences(user, { ...preferences, favoriteModels: preferences.favoriteModels.filter((id) => id !== modelId) });
    logger.info(`移除收藏模型: ${modelId}`);
  }

  getFavoriteModels(user = 'default'): ModelInfo[] {
    return this.registered(this.getUserPreferences(user).favoriteModels);
  }

  getRecentUsedModels(user = 'default'): ModelInfo[] {
    return this.registered(this.getUserPreferences(user).recentUsed);
  }

  getAllProviders(): Array<{ provider: string; models: ModelInfo[] }> {
    const groups = new Map<string, ModelInfo[]>();
    for (const model of this.active()) {
      const group = groups.get(model.provider) ?? [];
      group.push(model);
      groups.set(model.provider, group);
    }
    return [...groups].map(([provider, models]) => ({ provider, models }));
  }

  private registered(ids: string[]): ModelInfo[] {
    return ids.map((id) => this.models.get(id)).filter((model): model is ModelInfo => !!model);
  }
}

export const modelRegistry = ModelRegistry.getInstance();
