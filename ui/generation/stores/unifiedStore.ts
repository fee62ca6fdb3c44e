import { create } from 'zustand';
import { logger } from '../../base/logger';
import { isQuotaExceeded } from '../../base/safeStorage';
import { noteKeptWrite, noteRefusedWrite, showStorageFullNotice } from '../../base/storageNotice';
import { SecureStorage } from '../../storage/secureStorage';
import { createDefaultProviderConfig, type ApiEnvironment, type ProviderConfig } from '../catalogs/providerConfig';
import { defaultBaseUrlOf, getProviderInfo, ProviderSettingsCatalog } from '../catalogs/providerSettingsCatalog';
import { isRecord, isUnsafeKey, safeFields } from '../../base/plainObject';

export const UNIFIED_CONFIG_KEY = 'api-config-v2';
export const LEGACY_UNIFIED_KEY = 'unified-api-config-storage';
export const LEGACY_CONFIG_KEY = 'lumen-weave-api-config';

export type EnvironmentBaseUrls = Record<ApiEnvironment, string>;

export interface UnifiedConfigData {
  configs: Record<string, ProviderConfig>;
  currentEnvironment: ApiEnvironment;
  environmentBaseUrls: Record<string, EnvironmentBaseUrls>;
  activeProvider: string | null;
}

export interface UnifiedConfigState extends UnifiedConfigData {
  lastSynced: Date | null;
  setConfig(id: string, partial: Partial<ProviderConfig>): void;
  setParameterConfig(id: string, partial: Partial<ProviderConfig>): void;
  setAPIConfig(id: string, partial: Partial<ProviderConfig>): void;
  getConfig(id: string): ProviderConfig | null;
  getAPIConfig(id: string): ProviderConfig | null;
  getRuntimeConfig(id: string): ProviderConfig | null;
  clearConfig(id: string): void;
  clearAPIConfig(id: string): void;
  clearAllConfigs(): void;
  clearAllAPIConfigs(): void;
  setEnvironment(environment: ApiEnvironment): void;
  setEnvironmentBaseUrl(id: string, environment: ApiEnvironment, url: string): void;
  setActiveProvider(id: string | null): void;
  syncFromNode(configs: Record<string, Partial<ProviderConfig>>): void;
  syncToNode(): Record<string, ProviderConfig>;
  markSynced(): void;
  hasValidConfig(id: string): boolean;
  getAllConfiguredProviders(): string[];
}

const environments: readonly ApiEnvironment[] = ['development', 'staging', 'production'];
function isEnvironment(value: unknown): value is ApiEnvironment {
  return environments.includes(value as ApiEnvironment);
}

function defaultConfigs(): Record<string, ProviderConfig> {
  return Object.fromEntries(ProviderSettingsCatalog.map((info) => [info.id, createDefaultProviderConfig()]));
}

function defaultBaseUrls(): Record<string, EnvironmentBaseUrls> {
  return Object.fromEntries(
    ProviderSettingsCatalog.map((info) => {
      const url = defaultBaseUrlOf(info.id);
      return [info.id, { development: url, staging: url, production: url }];
    }),
  );
}

function defaults(): UnifiedConfigData {
  return { configs: defaultConfigs(), currentEnvironment: 'production', environmentBaseUrls: defaultBaseUrls(), activeProvider: null };
}

function checkedConfigs(value: unknown): Record<string, ProviderConfig> | null {
  if (!isRecord(value)) return null;
  const configs: Record<string, ProviderConfig> = {};
  for (const [id, entry] of Object.entries(value)) {
    if (isUnsafeKey(id) || !isRecord(entry)) continue;
    configs[id] = safeFields(entry) as ProviderConfig;
  }
  return configs;
}

function checkedBaseUrls(value: unknown): Record<string, EnvironmentBaseUrls> | null {
  if (!isRecord(value)) return null;
  const urls: Record<string, EnvironmentBaseUrls> = {};
  for (const [id, entry] of Object.entries(value)) {
    if (isUnsafeKey(id) || !isRecord(entry)) continue;
    const text = (env: ApiEnvironment) => (typeof entry[env] === 'string' ? (entry[env] as string) : '');
    urls[id] = { development: text('development'), staging: text('staging'), production: text('production') };
  }
  return urls;
}

/** The defaults with each stored field that has the right shape put in place of the default field as a whole. */
function overlay(base: UnifiedConfigData, stored: Record<string, unknown>): UnifiedConfigData {
  const result = { ...base };
  const configs = checkedConfigs(stored.configs);
  if (configs) result.configs = configs;
  if (isEnvironment(stored.currentEnvironment)) result.currentEnvironment = stored.currentEnvironment;
  const urls = checkedBaseUrls(stored.environmentBaseUrls);
  if (urls) result.environmentBaseUrls = urls;
  if (stored.activeProvider === null || typeof stored.activeProvider === 'string') result.activeProvider = stored.activeProvider;
  return result;
}

function readLegacy(key: string): unknown {
  const text = localStorage.getItem(key);
  return text === null ? null : (JSON.parse(text) as unknown);
}

function removeLegacyRecords(): void {
  // Outside the desktop program the sealed copy lives in memory only; keep the older record then.
  if (!SecureStorage.isPersistent()) return;
  for (const key of [LEGACY_UNIFIED_KEY, LEGACY_CONFIG_KEY]) {
    try {
      localStorage.removeItem(key);
    } catch {
      /* nothing more to do */
    }
  }
}

function persistData(data: UnifiedConfigData): boolean {
  try {
    SecureStorage.setItemSync(UNIFIED_CONFIG_KEY, data);
    noteKeptWrite(UNIFIED_CONFIG_KEY);
    return true;
  } catch (error) {
    // Logged by SecureStorage; the state stays in memory.
    if (isQuotaExceeded(error) && noteRefusedWrite(UNIFIED_CONFIG_KEY)) showStorageFullNotice();
    return false;
  }
}

/**
 * The state at start: the sealed record, else one of the two older plain
 * records (sealed at once and then removed), else the defaults.
 */
export function loadInitialData(): UnifiedConfigData {
  const base = defaults();
  const stored = SecureStorage.getItemSyncEncrypted(UNIFIED_CONFIG_KEY);
  if (isRecord(stored)) {
    // Older plain records were superseded by the sealed one; they would only keep keys in clear.
    removeLegacyRecords();
    return overlay(base, stored);
  }

  let migrated: UnifiedConfigData | null = null;
  try {
    const older = readLegacy(LEGACY_UNIFIED_KEY);
    if (isRecord(older) && isRecord(older.state)) {
      migrated = overlay(base, older.state);
    } else {
      const oldest = readLegacy(LEGACY_CONFIG_KEY);
      const configs = isRecord(oldest) && isRecord(oldest.state) ? oldest.state.configs : undefined;
      if (isRecord(configs)) {
        const merged = { ...base.configs };
        for (const [id, entry] of Object.entries(configs)) {
          if (Object.hasOwn(merged, id) && isRecord(entry)) merged[id] = { ...merged[id], ...safeFields(entry) } as ProviderConfig;
        }
        migrated = { ...base, configs: merged };
      }
    }
  } catch (error) {
    logger.warn('[API Config] 迁移数据时出错:', error);
    return base;
  }
  if (!migrated) return base;
  if (persistData(migrated)) removeLegacyRecords();
  return migrated;
}

function hasFormText(id: string, entry: ProviderConfig | undefined): boolean {
  const info = getProviderInfo(id);
  if (!info || !entry) return false;
  return info.authFields.some((field) => typeof entry[field.key] === 'string' && (entry[field.key] as string) !== '');
}

function dataOf(state: UnifiedConfigState): UnifiedConfigData {
  const { configs, currentEnvironment, environmentBaseUrls, activeProvider } = state;
  return { configs, currentEnvironment, environmentBaseUrls, activeProvider };
}

export const useUnifiedConfigStore = create<UnifiedConfigState>()((rawSet, get) => {
  /** Every change is written at once, except the sync mark. */
  const set = (partial: Partial<UnifiedConfigState>) => {
    rawSet(partial);
    persistData(dataOf(get()));
  };

  const setConfig = (id: string, partial: Partial<ProviderConfig>) => {
    if (isUnsafeKey(id)) return;
    const current = Object.hasOwn(get().configs, id) ? get().configs[id] : ({} as ProviderConfig);
    set({ configs: { ...get().configs, [id]: { ...current, ...safeFields(partial ?? {}) } as ProviderConfig }, lastSynced: null });
    logger.info(`API配置已更新: ${id}`);
  };
  const getConfig = (id: string) => (Object.hasOwn(get().configs, id) ? get().configs[id] : null);
  const clearConfig = (id: string) => {
    if (isUnsafeKey(id)) return;
    set({ configs: { ...get().configs, [id]: createDefaultProviderConfig() }, lastSynced: null });
    logger.info(`API配置已清除: ${id}`);
  };
  const clearAllConfigs = () => {
    set({ configs: defaultConfigs(), activeProvider: null, lastSynced: null });
    logger.info('所有API配置已清除');
  };

  return {
    ...loadInitialData(),
    lastSynced: null,
    setConfig,
    setParameterConfig: setConfig,
    setAPIConfig: setConfig,
    getConfig,
    getAPIConfig: getConfig,

    getRuntimeConfig(id) {
      const entry = getConfig(id);
      if (!entry) return null;
      const { currentEnvironment, environmentBaseUrls } = get();
      const envUrl = Object.hasOwn(environmentBaseUrls, id) ? environmentBaseUrls[id][currentEnvironment] : '';
      return { ...entry, environment: currentEnvironment, baseUrl: envUrl || entry.baseUrl };
    },

    clearConfig,
    clearAPIConfig: clearConfig,
    clearAllConfigs,
    clearAllAPIConfigs: clearAllConfigs,

    setEnvironment(environment) {
      if (!isEnvironment(environment)) return;
      set({ currentEnvironment: environment });
      logger.info(`API环境已切换: ${environment}`);
    },

    setEnvironmentBaseUrl(id, environment, url) {
      if (isUnsafeKey(id) || !isEnvironment(environment)) return;
      const urls = get().environmentBaseUrls;
      const current = Object.hasOwn(urls, id) ? urls[id] : { development: '', staging: '', production: '' };
      set({ environmentBaseUrls: { ...urls, [id]: { ...current, [environment]: url } } });
    },

    setActiveProvider(id) {
      set({ activeProvider: id });
      if (id !== null) logger.info(`激活API提供商: ${id}`);
    },

    syncFromNode(configs) {
      const next = { ...get().configs };
      for (const [id, entry] of Object.entries(configs ?? {})) {
        if (isUnsafeKey(id) || !isRecord(entry) || Object.keys(entry).length === 0) continue;
        next[id] = { ...(Object.hasOwn(next, id) ? next[id] : {}), ...safeFields(entry) } as ProviderConfig;
      }
      set({ configs: next, lastSynced: new Date() });
      logger.info('已从节点同步API配置');
    },

    syncToNode() {
      const result: Record<string, ProviderConfig> = {};
      for (const info of ProviderSettingsCatalog) {
        const entry = getConfig(info.id) ?? undefined;
        if (!hasFormText(info.id, entry)) continue;
        result[info.id] = get().getRuntimeConfig(info.id) ?? entry!;
      }
      logger.info('已准备节点同步的API配置');
      return result;
    },

    markSynced() {
      rawSet({ lastSynced: new Date() });
    },

    hasValidConfig(id) {
      const runtime = get().getRuntimeConfig(id);
      const info = getProviderInfo(id);
      if (!runtime || !info) return false;
      return info.authFields
        .filter((field) => field.required)
        .every((field) => typeof runtime[field.key] === 'string' && (runtime[field.key] as string) !== '');
    },

    getAllConfiguredProviders() {
      return ProviderSettingsCatalog.filter((info) => hasFormText(info.id, getConfig(info.id) ?? undefined)).map((info) => info.id);
    },
  };
});

/** The unified configuration store under the name the rest of the program uses. */
export const unifiedStore = useUnifiedConfigStore;
