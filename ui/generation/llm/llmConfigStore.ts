import { create } from 'zustand';
import { logger } from '../../base/logger';
import { isQuotaExceeded } from '../../base/safeStorage';
import { noteKeptWrite, noteRefusedWrite, showStorageFullNotice } from '../../base/storageNotice';
import { SecureStorage } from '../../storage/secureStorage';
import { createLlmAdapter } from './createAdapter';
import type { LlmAdapter } from './llmAdapter';
import { checkedConfig, defaultLlmConfigs, overlayStored, type LlmProviderConfigs } from './llmConfigRecord';
import { CONNECTION_TEST_FAILED } from './llmHttp';
import { LLM_PROVIDER_CARDS, defaultLlmConfig, type LlmProviderCard } from './llmProviderCards';
import {
  LLM_PROVIDER_IDS,
  isLlmProviderId,
  type ChatCompletion,
  type ChatRequest,
  type ChunkHandler,
  type LlmModelInfo,
  type LlmProviderConfig,
  type LlmProviderId,
  type LlmTestResult,
} from './types';
import { errorText } from '../../base/plainObject';

/** The secure-storage key of the whole provider map. */
export const LLM_CONFIG_KEY = 'llm-service-config';
export const NO_PROVIDER_SELECTED = '未选择提供商';
export const NO_ADAPTER = '无法创建适配器';

export type LlmConnectionState = 'disconnected' | 'connecting' | 'connected' | 'error';

export interface LlmConnectionStatus {
  provider: LlmProviderId;
  status: LlmConnectionState;
  /** When the last test ended, ms since 1970. */
  lastTest?: number;
  latency?: number;
  error?: string;
}

export interface LlmProviderWithModels extends LlmProviderCard {
  models: LlmModelInfo[];
}

export interface LlmConfigState {
  providers: LlmProviderConfigs;
  activeProvider: LlmProviderId | null;
  activeModel: string | null;
  connectionStatuses: Record<LlmProviderId, LlmConnectionStatus>;
  adapters: Partial<Record<LlmProviderId, LlmAdapter>>;

  setProviderConfig(id: LlmProviderId, patch: Partial<LlmProviderConfig>): void;
  getProviderConfig(id: LlmProviderId): LlmProviderConfig | undefined;
  setActiveProvider(id: LlmProviderId, model?: string): void;
  testConnection(id: LlmProviderId): Promise<LlmTestResult>;
  complete(request: ChatRequest): Promise<ChatCompletion>;
  completeStream(request: ChatRequest, onChunk: ChunkHandler): Promise<void>;
  getAvailableProviders(): LlmProviderWithModels[];
  getProviderModels(id: LlmProviderId): LlmModelInfo[];
  clearProviderConfig(id: LlmProviderId): void;
  clearAllConfigs(): void;
  hasValidConfig(id: LlmProviderId): boolean;
  getAllConfiguredProviders(): LlmProviderId[];
  updateConnectionStatus(id: LlmProviderId, patch: Partial<LlmConnectionStatus>): void;
}

/** Whether a provider's settings pass its client's check; false for an id no client serves. */
export function isValidLlmConfig(id: LlmProviderId, config: LlmProviderConfig | undefined): boolean {
  return !!config && isLlmProviderId(id) && (createLlmAdapter(id, config)?.validateConfig().valid ?? false);
}

function disconnected(): Record<LlmProviderId, LlmConnectionStatus> {
  return Object.fromEntries(LLM_PROVIDER_IDS.map((provider) => [provider, { provider, status: 'disconnected' }])) as Record<
    LlmProviderId,
    LlmConnectionStatus
  >;
}

function loadProviders(): LlmProviderConfigs {
  try {
    return overlayStored(SecureStorage.getItemSyncEncrypted(LLM_CONFIG_KEY));
  } catch (error) {
    logger.error('加载LLM配置失败:', error);
    return defaultLlmConfigs();
  }
}

function saveProviders(providers: LlmProviderConfigs): void {
  try {
    SecureStorage.setItemSync(LLM_CONFIG_KEY, providers);
    noteKeptWrite(LLM_CONFIG_KEY);
  } catch (error) {
    // The change stays in memory.
    logger.error('保存LLM配置失败:', error);
    if (isQuotaExceeded(error) && noteRefusedWrite(LLM_CONFIG_KEY)) showStorageFullNotice();
  }
}

/**
 * The language-model settings of the five services, their clients, connection
 * tests and the active provider. Only the provider map is kept, and only through
 * the secure storage; everything else lives as long as the page.
 */
export function createLlmConfigStore() {
  return create<LlmConfigState>()((set, get) => {
    /** The cached client of a provider, else a new one made from its settings and cached. */
    const adapterOf = (id: LlmProviderId): LlmAdapter | null => {
      const cached = get().adapters[id];
      if (cached) return cached;
      const made = isLlmProviderId(id) ? createLlmAdapter(id, get().providers[id]) : null;
      if (made) set({ adapters: { ...get().adapters, [id]: made } });
      return made;
    };

    const dropAdapter = (id: LlmProviderId) => {
      const { [id]: _dropped, ...rest } = get().adapters;
      return rest;
    };

    /** A client for reading the settings only; not cached. */
    const freshAdapter = (id: LlmProviderId) => (isLlmProviderId(id) ? createLlmAdapter(id, get().providers[id]) : null);

    const activeAdapter = (): LlmAdapter => {
      const { activeProvider } = get();
      if (!activeProvider) throw new Error(NO_PROVIDER_SELECTED);
      const adapter = adapterOf(activeProvider);
      if (!adapter) throw new Error(NO_ADAPTER);
      return adapter;
    };

    const withActiveModel = (request: ChatRequest): ChatRequest => ({ ...request, model: request.model || get().activeModel || undefined });

    return {
      providers: loadProviders(),
      activeProvider: null,
      activeModel: null,
      connectionStatuses: disconnected(),
      adapters: {},

      setProviderConfig(id, patch) {
        if (!isLlmProviderId(id)) return;
        const providers = { ...get().providers, [id]: { ...get().providers[id], ...checkedConfig(patch as Record<string, unknown>) } };
        set({
          providers,
          adapters: dropAdapter(id),
          connectionStatuses: { ...get().connectionStatuses, [id]: { ...get().connectionStatuses[id], status: 'disconnected' } },
        });
        saveProviders(providers);
      },

      getProviderConfig(id) {
        return isLlmProviderId(id) ? get().providers[id] : undefined;
      },

      setActiveProvider(id, model) {
        if (!isLlmProviderId(id)) return;
        set({ activeProvider: id, activeModel: model || get().providers[id]?.model || null });
      },

      async testConnection(id) {
        get().updateConnectionStatus(id, { status: 'connecting' });
        try {
          const adapter = adapterOf(id);
          if (!adapter) throw new Error(NO_ADAPTER);
          const result = await adapter.testConnection();
          // Settings changed while the test ran: its answer is about settings that are gone.
          if (get().adapters[id] === adapter) {
            set({
              connectionStatuses: {
                ...get().connectionStatuses,
                [id]: {
                  provider: id,
                  status: result.success ? 'connected' : 'error',
                  lastTest: Date.now(),
                  latency: result.latency,
                  error: result.error,
                },
              },
            });
          }
          return result;
        } catch (error) {
          const message = errorText(error, CONNECTION_TEST_FAILED);
          if (isLlmProviderId(id)) {
            set({
              connectionStatuses: { ...get().connectionStatuses, [id]: { provider: id, status: 'error', lastTest: Date.now(), error: message } },
            });
          }
          return { success: false, error: message };
        }
      },

      complete(request) {
        try {
          return activeAdapter().complete(withActiveModel(request));
        } catch (error) {
          return Promise.reject(error);
        }
      },

      completeStream(request, onChunk) {
        try {
          return activeAdapter().completeStream(withActiveModel(request), onChunk);
        } catch (error) {
          return Promise.reject(error);
        }
      },

      getAvailableProviders() {
        return LLM_PROVIDER_CARDS.map((card) => ({ ...card, models: get().getProviderModels(card.id) }));
      },

      getProviderModels(id) {
        return freshAdapter(id)?.getModels() ?? [];
      },

      clearProviderConfig(id) {
        if (!isLlmProviderId(id)) return;
        const providers = { ...get().providers, [id]: defaultLlmConfig(id) };
        const wasActive = get().activeProvider === id;
        set({
          providers,
          adapters: dropAdapter(id),
          connectionStatuses: { ...get().connectionStatuses, [id]: { provider: id, status: 'disconnected' } },
          ...(wasActive ? { activeProvider: null, activeModel: null } : {}),
        });
        saveProviders(providers);
      },

      clearAllConfigs() {
        set({ providers: defaultLlmConfigs(), adapters: {}, activeProvider: null, activeModel: null, connectionStatuses: disconnected() });
        SecureStorage.removeItemSync(LLM_CONFIG_KEY);
      },

      hasValidConfig(id) {
        return isValidLlmConfig(id, isLlmProviderId(id) ? get().providers[id] : undefined);
      },

      getAllConfiguredProviders() {
        return LLM_PROVIDER_IDS.filter((id) => get().hasValidConfig(id));
      },

      updateConnectionStatus(id, patch) {
        if (!isLlmProviderId(id)) return;
        set({ connectionStatuses: { ...get().connectionStatuses, [id]: { ...get().connectionStatuses[id], ...patch, provider: id } } });
      },
    };
  });
}

/** The page's one store; it reads its stored settings when the script loads. */
export const useLlmConfigStore = createLlmConfigStore();
