// Provider configuration defaults, node parameter presets, named key bindings and
// the errors of whole-workflow runs. Credentials never live here: they belong
// to the key stores, so any credential field handed in is dropped.
import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import type { GraphNode } from '../../base/graphTypes';
import { generateId } from '../../base/generateId';
import { Logger } from '../../base/logger';
import { safeJsonStorage } from '../../base/safeStorage';
import { isRecord, isUnsafeKey } from '../../base/plainObject';
import { createDefaultProviderConfig, type ProviderConfig } from '../catalogs/providerConfig';
import { ProviderSettingsCatalog } from '../catalogs/providerSettingsCatalog';

export const APP_CONFIG_STORAGE_KEY = 'lumen-weave-config';
export const APP_CONFIG_VERSION = 1;
export const ERROR_LIMIT = 100;

export const credentialFields: readonly string[] = ['apiKey', 'accessKey', 'secretKey'];

export const defaultKeyboardShortcuts: Readonly<Record<string, string>> = Object.freeze({
  undo: 'ctrl+z',
  redo: 'ctrl+y',
  saveWorkflow: 'ctrl+s',
  openFileManager: 'ctrl+f',
  executeWorkflow: 'space',
  delete: 'delete',
  copy: 'ctrl+c',
  paste: 'ctrl+v',
  selectAll: 'ctrl+a',
});

export interface NodePreset {
  id: string;
  createdAt: string;
  params?: Record<string, unknown>;
  [field: string]: unknown;
}

export interface RecordedError {
  id: string;
  timestamp: string;
  type: string;
  message: string;
  nodeId?: string;
  [field: string]: unknown;
}

export interface NewError {
  type: string;
  message: string;
  nodeId?: string;
}

interface PersistedAppConfig {
  apiConfigs: Record<string, ProviderConfig>;
  nodePresets: NodePreset[];
  keyboardShortcuts: Record<string, string>;
}

export interface AppConfigState extends PersistedAppConfig {
  errors: RecordedError[];
  setAPIConfig(id: string, partial: Partial<ProviderConfig>): void;
  getAPIConfig(id: string): ProviderConfig | undefined;
  clearAPIConfig(id: string): void;
  clearAllAPIConfigs(): void;
  saveNodePreset(preset: Omit<NodePreset, 'id' | 'createdAt'>): void;
  deleteNodePreset(id: string): void;
  applyNodePreset(presetId: string, nodeId: string, writeNodeData: (nodeId: string, data: Record<string, unknown>) => void, nodes: readonly GraphNode[]): void;
  setKeyboardShortcut(name: string, binding: string): void;
  resetKeyboardShortcuts(): void;
  addError(error: NewError): void;
  clearErrors(): void;
  removeError(id: string): void;
}

/** Own fields without credentials or prototype-changing keys. */
function withoutCredentials(source: Record<string, unknown>): Record<string, unknown> {
  const copy: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(source)) {
    if (isUnsafeKey(key) || credentialFields.includes(key)) continue;
    copy[key] = value;
  }
  return copy;
}

function defaultApiConfigs(): Record<string, ProviderConfig> {
  return Object.fromEntries(ProviderSettingsCatalog.map((info) => [info.id, createDefaultProviderConfig()]));
}

function checkPersisted(state: unknown): PersistedAppConfig | null {
  if (!isRecord(state)) return null;
  const { apiConfigs, nodePresets, keyboardShortcuts } = state;
  if (!isRecord(apiConfigs) || !Array.isArray(nodePresets) || !isRecord(keyboardShortcuts)) return null;
  const configs: Record<string, ProviderConfig> = {};
  for (const [id, entry] of Object.entries(apiConfigs)) {
    if (isUnsafeKey(id) || !isRecord(entry)) continue;
    configs[id] = { ...createDefaultProviderConfig(), ...withoutCredentials(entry) } as ProviderConfig;
  }
  const presets = nodePresets.filter(
    (preset): preset is NodePreset => isRecord(preset) && typeof preset.id === 'string',
  );
  const shortcuts: Record<string, string> = { ...defaultKeyboardShortcuts };
  for (const [name, binding] of Object.entries(keyboardShortcuts)) {
    if (!isUnsafeKey(name) && typeof binding === 'string') shortcuts[name] = binding;
  }
  return { apiConfigs: configs, nodePresets: presets, keyboardShortcuts: shortcuts };
}

export const useAppConfigStore = create<AppConfigState>()(
  persist(
    (set, get) => ({
      apiConfigs: defaultApiConfigs(),
      nodePresets: [],
      keyboardShortcuts: { ...defaultKeyboardShortcuts },
      errors: [],

      setAPIConfig(id, partial) {
        if (isUnsafeKey(id)) return;
        const given = isRecord(partial) ? partial : {};
        if (credentialFields.some((field) => field in given)) Logger.warn(`[AppConfig] 凭据不保存在应用配置中: ${id}`);
        const current = Object.hasOwn(get().apiConfigs, id) ? get().apiConfigs[id] : createDefaultProviderConfig();
        set({ apiConfigs: { ...get().apiConfigs, [id]: { ...current, ...withoutCredentials(given) } as ProviderConfig } });
      },
      getAPIConfig: (id) => (Object.hasOwn(get().apiConfigs, id) ? get().apiConfigs[id] : undefined),
      clearAPIConfig(id) {
        if (isUnsafeKey(id)) return;
        set({ apiConfigs: { ...get().apiConfigs, [id]: createDefaultProviderConfig() } });
      },
      clearAllAPIConfigs: () => set({ apiConfigs: defaultApiConfigs() }),

      saveNodePreset(preset) {
        const fields = isRecord(preset) ? withoutCredentials(preset) : {};
        set({ nodePresets: [...get().nodePresets, { ...fields, id: generateId(), createdAt: new Date().toISOString() }] });
      },
      deleteNodePreset: (id) => set({ nodePresets: get().nodePresets.filter((preset) => preset.id !== id) }),
      applyNodePreset(presetId, nodeId, writeNodeData, nodes) {
        const preset = get().nodePresets.find((candidate) => candidate.id === presetId);
        const node = nodes.find((candidate) => candidate.id === nodeId);
        if (!preset || !node) return;
        const params = isRecord(node.data?.params) ? node.data.params : {};
        const presetParams = isRecord(preset.params) ? withoutCredentials(preset.params) : {};
        writeNodeData(nodeId, { ...node.data, params: { ...params, ...presetParams } });
      },

      setKeyboardShortcut(name, binding) {
        if (isUnsafeKey(name)) return;
        set({ keyboardShortcuts: { ...get().keyboardShortcuts, [name]: binding } });
      },
      resetKeyboardShortcuts: () => set({ keyboardShortcuts: { ...defaultKeyboardShortcuts } }),

      addError(error) {
        const entry: RecordedError = { ...error, id: generateId(), timestamp: new Date().toISOString() };
        set({ errors: [...get().errors, entry].slice(-ERROR_LIMIT) });
      },
      clearErrors: () => set({ errors: [] }),
      removeError: (id) => set({ errors: get().errors.filter((error) => error.id !== id) }),
    }),
    {
      name: APP_CONFIG_STORAGE_KEY,
      version: APP_CONFIG_VERSION,
      storage: safeJsonStorage<PersistedAppConfig>({ version: APP_CONFIG_VERSION, validateState: checkPersisted }),
      partialize: ({ apiConfigs, nodePresets, keyboardShortcuts }) => ({ apiConfigs, nodePresets, keyboardShortcuts }),
      merge: (persisted, current) => ({ ...current, ...(persisted as PersistedAppConfig | undefined) }),
    },
  ),
);

/** The store under the name the rest of the interface knows it by. */
export const AppConfigStore = useAppConfigStore;
