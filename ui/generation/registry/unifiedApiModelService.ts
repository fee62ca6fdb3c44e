import { logger } from '../../base/logger';
import { useApiConfigStore, type ResolvedProviderKeyConfig } from '../stores/apiConfigStore';
import { byRatingDescending, ModelRegistry, type ModelInfo, type ModelType } from '../catalogs/modelRegistry';
import { normalizeProviderName, providerNameAliases } from '../catalogs/providerAliases';
import { getProviderInfo, ProviderSettingsCatalog, type ProviderInfo } from '../catalogs/providerSettingsCatalog';

export interface ModelAvailability {
  modelId: string;
  modelInfo: ModelInfo;
  /** The model's registry provider id. */
  provider: string;
  /** The provider's key record with its keys resolved, or null when not configured. */
  authConfig: ResolvedProviderKeyConfig | null;
  isConfigured: boolean;
  isAvailable: boolean;
}

export interface ProviderWithModels {
  provider: string;
  providerInfo: ProviderInfo;
  models: ModelInfo[];
  isConfigured: boolean;
}

type KeyRecords = Record<string, ResolvedProviderKeyConfig>;

/** What one state of the key store's configurations makes usable, filled in as it is asked for. */
interface Answers {
  configs: object;
  records: KeyRecords;
  providers: Map<string, boolean>;
  models: WeakMap<ModelInfo, ModelAvailability>;
}

const TAG = '[UnifiedAPIModelService]';

function hasText(value: unknown): boolean {
  return typeof value === 'string' && value.trim() !== '';
}

/**
 * Answers, per model, whether the stored keys make it usable. Each answer is
 * worked out once per state of the key store's configurations (every key
 * change writes a new configurations object) and shared by every caller.
 */
export class UnifiedAPIModelService {
  private static instance: UnifiedAPIModelService | null = null;
  private readonly registry = ModelRegistry.getInstance();
  private answers: Answers | null = null;
  readonly aliases = providerNameAliases;

  static getInstance(): UnifiedAPIModelService {
    UnifiedAPIModelService.instance ??= new UnifiedAPIModelService();
    return UnifiedAPIModelService.instance;
  }

  private constructor() {
    logger.info('统一API-模型服务初始化完成');
  }

  normalizeProviderName(provider: string): string {
    return normalizeProviderName(provider);
  }

  private current(): Answers {
    const configs = useApiConfigStore.getState().configs;
    if (this.answers?.configs !== configs) {
      const records = useApiConfigStore.getState().getAllConfigs();
      this.answers = { configs, records, providers: new Map(), models: new WeakMap() };
    }
    return this.answers;
  }

  private keyRecords(): KeyRecords {
    return this.current().records;
  }

  /** The key saved under the model's provider id (as the key cards save it), else under its settings alias. */
  private recordFor(records: KeyRecords, provider: string): ResolvedProviderKeyConfig | undefined {
    if (Object.hasOwn(records, provider)) return records[provider];
    const aliased = normalizeProviderName(provider);
    return Object.hasOwn(records, aliased) ? records[aliased] : undefined;
  }

  private availability(model: ModelInfo): ModelAvailability {
    const answers = this.current();
    const known = answers.models.get(model);
    if (known) return known;
    const record = this.recordFor(answers.records, model.provider);
    // One verdict per provider, so its warning is written once per change of the keys.
    let isConfigured = answers.providers.get(model.provider);
    if (isConfigured === undefined) {
      isConfigured = this.isProviderConfigured(model.provider, record ?? null);
      answers.providers.set(model.provider, isConfigured);
    }
    const availability: ModelAvailability = {
      modelId: model.id,
      modelInfo: model,
      provider: model.provider,
      authConfig: isConfigured ? record! : null,
      isConfigured,
      isAvailable: isConfigured,
    };
    answers.models.set(model, availability);
    return availability;
  }

  private availabilityOf(models: ModelInfo[]): ModelAvailability[] {
    return models.map((model) => this.availability(model));
  }

  /** Whether a provider's key record holds the credentials its settings entry asks for. */
  isProviderConfigured(provider: string, record: ResolvedProviderKeyConfig | null | undefined): boolean {
    const aliased = normalizeProviderName(provider);
    const info = getProviderInfo(aliased);
    if (!info) {
      logger.warn(`${TAG} isProviderConfigured: 提供商未找到 ${provider} (已映射到: ${aliased})`);
      return false;
    }
    if (!record) {
      logger.warn(`${TAG} isProviderConfigured: 提供商 ${provider} 没有配置`);
      return false;
    }
    if (!record.enabled) {
      logger.warn(`${TAG} isProviderConfigured: 提供商 ${provider} 未启用`);
      return false;
    }
    return info.authType === 'aksk' ? hasText(record.accessKey) && hasText(record.secretKey) : hasText(record.apiKey);
  }

  getModelsByType(type: ModelType): ModelAvailability[] {
    return this.availabilityOf(this.registry.getModelsByType(type));
  }

  getAvailableModelsByType(type: ModelType): ModelAvailability[] {
    return this.getModelsByType(type).filter((record) => record.isAvailable);
  }

  getModelConfig(modelId: string): ModelAvailability | null {
    const record = this.findModelConfig(modelId);
    if (!record) logger.warn(`${TAG} getModelConfig: 模型 ${modelId} 未找到`);
    return record;
  }

  /** `getModelConfig` without the warning, for views that look their model up on every draw. */
  findModelConfig(modelId: string): ModelAvailability | null {
    const model = this.registry.getModelById(modelId);
    return model ? this.availability(model) : null;
  }

  isModelAvailable(modelId: string): boolean {
    return this.getModelConfig(modelId)?.isAvailable ?? false;
  }

  getModelsByProvider(provider: string): ModelAvailability[] {
    const models = this.registry.getModelsByProvider(normalizeProviderName(provider));
    return this.availabilityOf(models);
  }

  getAvailableModelsByProvider(provider: string): ModelAvailability[] {
    return this.getModelsByProvider(provider).filter((record) => record.isAvailable);
  }

  /** The settings entry with exactly that id; no alias is applied. */
  getProviderInfo(provider: string): ProviderInfo | undefined {
    return getProviderInfo(provider);
  }

  getAllProvidersWithModels(): ProviderWithModels[] {
    const records = this.keyRecords();
    return ProviderSettingsCatalog.map((info) => ({
      provider: info.id,
      providerInfo: info,
      models: this.registry.getModelsByProvider(normalizeProviderName(info.id)),
      isConfigured: this.isProviderConfigured(info.id, this.recordFor(records, info.id)),
    }));
  }

  getAvailableProvidersWithModels(): ProviderWithModels[] {
    return this.getAllProvidersWithModels().filter((entry) => entry.isConfigured && entry.models.length > 0);
  }

  getPopularModelsByType(type: ModelType, limit = 5): ModelAvailability[] {
    return this.getAvailableModelsByType(type)
      .filter((record) => record.modelInfo.isPopular)
      .sort((a, b) => byRatingDescending(a.modelInfo, b.modelInfo))
      .slice(0, Math.max(0, limit));
  }

  searchModels(query: string, type?: ModelType): ModelAvailability[] {
    const q = query.toLowerCase();
    const candidates = type ? this.getModelsByType(type) : [...this.getModelsByType('image'), ...this.getModelsByType('video')];
    return candidates.filter(({ modelInfo: m }) =>
      m.name.toLowerCase().includes(q) || m.description.toLowerCase().includes(q) || m.tags.some((tag) => tag.toLowerCase().includes(q)),
    );
  }

  getModelLabel(record: ModelAvailability): string {
    const providerName = getProviderInfo(record.provider)?.name ?? record.provider;
    return `${providerName} - ${record.modelInfo.name}`;
  }

  getModelShortLabel(record: ModelAvailability): string {
    return record.modelInfo.name;
  }
}

export const unifiedAPIModelService = UnifiedAPIModelService.getInstance();
