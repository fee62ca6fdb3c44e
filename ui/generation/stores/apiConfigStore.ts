import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { logger } from '../../base/logger';
import { safeJsonStorage } from '../../base/safeStorage';
import { SecureStorage } from '../../storage/secureStorage';
import { getProviderCatalogEntry } from '../catalogs/providerCatalog';
import { isRecord, isUnsafeKey, safeFields } from '../../base/plainObject';

export const API_CONFIG_STORAGE_KEY = 'enhanced-api-config-v2';

export type ConnectionStatus = 'testing' | 'connected' | 'error';
export type KeyField = 'apiKey' | 'accessKey' | 'secretKey';
const keyFields: readonly KeyField[] = ['apiKey', 'accessKey', 'secretKey'];

/**
 * A provider's key record. The three key fields hold the names of the secure
 * slots that keep the keys ("apiKey_<id>" ...), never the keys themselves.
 */
export interface ProviderKeyConfig {
  providerId: string;
  enabled: boolean;
  parameters: Record<string, unknown>;
  apiKey?: string;
  accessKey?: string;
  secretKey?: string;
  selectedModel?: string;
  customBaseUrl?: string;
  connectionStatus?: ConnectionStatus;
  /** ISO-8601 time of the last successful test. */
  lastTested?: string;
}

/** A key record with its slot names replaced by the key texts (null where a slot holds nothing). */
export interface ResolvedProviderKeyConfig extends Omit<ProviderKeyConfig, KeyField> {
  apiKey?: string | null;
  accessKey?: string | null;
  secretKey?: string | null;
}

export interface ApiConfigState {
  configs: Record<string, ProviderKeyConfig>;
  setProviderEnabled(id: string, enabled: boolean): void;
  setAPIKey(id: string, key: string): void;
  setAccessKey(id: string, key: string): void;
  setSecretKey(id: string, key: string): void;
  setSelectedModel(id: string, modelId: string): void;
  setCustomBaseUrl(id: string, url: string): void;
  setParameters(id: string, parameters: Record<string, unknown>): void;
  setConnectionStatus(id: string, status: ConnectionStatus): void;
  setLastTested(id: string, time: Date | string | number): void;
  getConfig(id: string): ResolvedProviderKeyConfig | null;
  getAllConfigs(): Record<string, ResolvedProviderKeyConfig>;
  clearConfig(id: string): void;
  clearAllConfigs(): void;
  hasValidConfig(id: string): boolean;
  getEnabledProviders(): string[];
}

export function slotName(field: KeyField, id: string): string {
  return `${field}_${id}`;
}

function newRecord(id: string): ProviderKeyConfig {
  return { providerId: id, enabled: false, parameters: {} };
}

/** Takes a stored record field by field; wrong-typed fields fall back to their defaults. */
function checkedRecord(id: string, stored: Record<string, unknown>): ProviderKeyConfig {
  const record = newRecord(typeof stored.providerId === 'string' ? stored.providerId : id);
  if (typeof stored.enabled === 'boolean') record.enabled = stored.enabled;
  if (isRecord(stored.parameters)) record.parameters = safeFields(stored.parameters);
  for (const field of [...keyFields, 'selectedModel', 'customBaseUrl', 'lastTested'] as const) {
    if (typeof stored[field] === 'string') record[field] = stored[field] as string;
  }
  if (stored.connectionStatus === 'testing' || stored.connectionStatus === 'connected' || stored.connectionStatus === 'error') {
    record.connectionStatus = stored.connectionStatus;
  }
  return record;
}

export function validateKeyStoreState(state: unknown): { configs: Record<string, ProviderKeyConfig> } | null {
  if (!isRecord(state) || !isRecord(state.configs)) return null;
  const configs: Record<string, ProviderKeyConfig> = {};
  for (const [id, stored] of Object.entries(state.configs)) {
    if (isUnsafeKey(id) || !isRecord(stored)) continue;
    configs[id] = checkedRecord(id, stored);
  }
  return { configs };
}

function readSlot(slot: string): string | null {
  const value = SecureStorage.getItemSync(slot);
  return typeof value === 'string' ? value : null;
}

function resolve(record: ProviderKeyConfig): ResolvedProviderKeyConfig {
  const resolved: ResolvedProviderKeyConfig = { ...record, parameters: { ...record.parameters } };
  for (const field of keyFields) {
    const slot = record[field];
    if (slot === undefined) delete resolved[field];
    else resolved[field] = readSlot(slot);
  }
  return resolved;
}

function removeSlots(id: string, record: ProviderKeyConfig | undefined): void {
  const slots = new Set(keyFields.map((field) => slotName(field, id)));
  for (const field of keyFields) if (record?.[field]) slots.add(record[field]!);
  for (const slot of slots) SecureStorage.removeItemSync(slot);
}

export const useApiConfigStore = create<ApiConfigState>()(
  persist(
    (set, get) => {
      const update = (id: string, change: (record: ProviderKeyConfig) => ProviderKeyConfig) => {
        if (isUnsafeKey(id)) return;
        const current = get().configs[id] ?? newRecord(id);
        set({ configs: { ...get().configs, [id]: change(current) } });
      };
      const setKey = (field: KeyField) => (id: string, key: string) => {
        if (isUnsafeKey(id)) return;
        const slot = slotName(field, id);
        // Throws (without the key) when storage refuses it, so the caller can say the save failed.
        SecureStorage.setItemSync(slot, String(key ?? ''));
        update(id, (record) => ({ ...record, [field]: slot }));
      };

      return {
        configs: {},
        setProviderEnabled: (id, enabled) => update(id, (r) => ({ ...r, enabled: !!enabled })),
        setAPIKey: setKey('apiKey'),
        setAccessKey: setKey('accessKey'),
        setSecretKey: setKey('secretKey'),
        setSelectedModel: (id, modelId) => update(id, (r) => ({ ...r, selectedModel: modelId })),
        setCustomBaseUrl: (id, url) => update(id, (r) => ({ ...r, customBaseUrl: url })),
        setParameters: (id, parameters) =>
          update(id, (r) => ({ ...r, parameters: { ...r.parameters, ...safeFields(parameters ?? {}) } })),
        setConnectionStatus: (id, status) => update(id, (r) => ({ ...r, connectionStatus: status })),
        setLastTested: (id, time) => update(id, (r) => ({ ...r, lastTested: new Date(time).toISOString() })),

        getConfig(id) {
          const record = Object.hasOwn(get().configs, id) ? get().configs[id] : undefined;
          return record ? resolve(record) : null;
        },

        getAllConfigs() {
          const result: Record<string, ResolvedProviderKeyConfig> = {};
          for (const [id, record] of Object.entries(get().configs)) {
            result[id] = resolve(record);
            const shown = result[id].accessKey ? '***' : 'undefined';
            logger.info(`[getAllConfigs] provider: ${id}, accessKey key: ${record.accessKey}, value: ${shown}`);
          }
          return result;
        },

        clearConfig(id) {
          const configs = { ...get().configs };
          removeSlots(id, configs[id]);
          delete configs[id];
          set({ configs });
        },

        clearAllConfigs() {
          for (const [id, record] of Object.entries(get().configs)) removeSlots(id, record);
          set({ configs: {} });
        },

        hasValidConfig(id) {
          const record = get().getConfig(id);
          const entry = getProviderCatalogEntry(id);
          if (!record || !record.enabled || !entry) return false;
          if (entry.authType === 'ak-sk') return !!record.accessKey && !!record.secretKey;
          return !!record.apiKey;
        },

        getEnabledProviders() {
          return Object.entries(get().configs)
            .filter(([, record]) => record.enabled)
            .map(([id]) => id);
        },
      };
    },
    {
      name: API_CONFIG_STORAGE_KEY,
      version: 0,
      storage: safeJsonStorage({ validateState: validateKeyStoreState }),
      partialize: (state) => ({ configs: state.configs }),
      merge: (persisted, current) => ({ ...current, ...(persisted as { configs: Record<string, ProviderKeyConfig> }) }),
    },
  ),
);

/** The key store under the name the rest of the program uses. */
export const ApiConfigStore = useApiConfigStore;

/**
 * Earlier versions kept key texts in plain local storage under the slot names.
 * Seal each into its secure slot and remove the plain entry; a key whose seal
 * could not be written stays where it was.
 */
export function movePlainKeySlots(): void {
  if (!SecureStorage.isPersistent()) return;
  for (const record of Object.values(useApiConfigStore.getState().configs)) {
    for (const field of keyFields) {
      const slot = record[field];
      if (!slot) continue;
      let plain: string | null;
      try {
        plain = localStorage.getItem(slot);
      } catch {
        plain = null;
      }
      if (plain === null) continue;
      try {
        SecureStorage.setItemSync(slot, plain);
        localStorage.removeItem(slot);
      } catch {
        /* logged by SecureStorage; the plain entry stays until a later start */
      }
    }
  }
}

movePlainKeySlots();
