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

const TAG = '[UnifiedAPIModelService]';

function hasText(value: unknown): boolean {
  return typeof value === 'string' && value.trim() !== '';
}

/** Answers, per model, whether the stored keys make it usable. Every answer reads the key store afresh. */
export class UnifiedAPIModelService {
  private static instance: UnifiedAPIModelService | null = null;
  private readonly registry = ModelRegistry.getInstance();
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

  private keyRecords(): KeyRecords {
    return useApiConfigStore.getState().getAllConfigs();
  }

  private recordFor(records: KeyRecords, provider: string): ResolvedProviderKeyConfig | undefined {
    const aliased = normalizeProviderName(provider);
    return Object.hasOwn(records, aliased) ? records[aliased] : undefined;
  }

  private availability(model: ModelInfo, records: KeyRecords): ModelAvailability {
    const record = this.recordFor(records, model.provider);
    const isConfigured = this.isProviderConfigured(model.provider, record ?? null);
    logger.debug(`${TAG} ${model.id}: ${model.provider} -> ${normalizeProviderName(model.provider)}, ${isConfigured ? '已配置' : '未配置'}`);
    return {
      modelId: model.id,
      modelInfo: model,
      provider: model.provider,
      authConfig: isConfigured ? record! : null,
      isConfigured,
      isAvailable: isConfigured,
    };
  }

  private availabilityOf(models: ModelInfo[], label: string): ModelAvailability[] {
    const records = this.keyRecords();
    const result = models.map((model) => this.availability(model, records));
    logger.info(`${TAG} ${label}: 共 ${result.length} 个模型，可用 ${result.filter((r) => r.isAvailable).length} 个`);
    return result;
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
    return this.availabilityOf(this.registry.getModelsByType(type), `getModelsByType(${type})`);
  }

  getAvailableModelsByType(type: ModelType): ModelAvailability[] {
    return this.getModelsByType(type).filter((record) => record.isAvailable);
  }

  getModelConfig(modelId: string): ModelAvailability | null {
    const model = this.registry.getModelById(modelId);
    if (!model) {
      logger.warn(`${TAG} getModelConfig: 模型 ${modelId} 未找到`);
      return null;
    }
    return this.availability(model, this.keyRecords());
  }

  isModelAvailable(modelId: string): boolean {
    return this.getModelConfig(modelId)?.isAvailable ?? false;
  }

  getModelsByProvider(provider: string): ModelAvailability[] {
    const models = this.registry.getModelsByProvider(normalizeProviderName(provider));
    return this.availabilityOf(models, `getModelsByProvider(${provider})`);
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
