import type { ApiConfigState } from '../../generation/stores/apiConfigStore';
import type { ProviderCatalogEntry } from '../../generation/catalogs/providerCatalog';
import type { ProviderConfig } from '../../generation/catalogs/providerConfig';
import { errorText } from '../../base/plainObject';

/** What the user typed into a card and has not saved yet. */
export interface UnsavedEntry {
  accessKey: string;
  secretKey: string;
  apiKey: string;
  customBaseUrl: string;
  selectedModel: string;
  /** Only on the doubao card, and only once edited: the ARK image endpoint of the user's account. */
  arkImageEndpointId?: string;
}

/** The writes the view makes to the unified configuration store. */
export interface UnifiedConfigWriter {
  setConfig(id: string, partial: Partial<ProviderConfig>): void;
  markSynced(): void;
  clearConfig(id: string): void;
}

type KeyStoreActions = Pick<
  ApiConfigState,
  'setAPIKey' | 'setAccessKey' | 'setSecretKey' | 'setCustomBaseUrl' | 'setSelectedModel' | 'setParameters' | 'setProviderEnabled' | 'setConnectionStatus' | 'setLastTested' | 'clearConfig'
>;

export interface ProviderKeyDeps {
  catalog: (id: string) => ProviderCatalogEntry | undefined;
  keyStore: () => KeyStoreActions;
  unified: () => UnifiedConfigWriter;
  info: (line: string) => void;
  error: (line: string, error: unknown) => void;
  notice: (text: string) => void;
  sleep: (ms: number) => Promise<void>;
  /** Throws, changing nothing, when the text is neither empty nor of the endpoint form. */
  setArkImageEndpointId: (value: string) => void;
  isValidArkEndpointId: (value: string) => boolean;
  arkEndpointFormatError: string;
}

export const ARK_ENDPOINT_PROVIDER = 'doubao';

export const CONFIG_MISSING = '配置不存在';
export const TEST_WAIT_MS = 1500;
const tag = '[EnhancedAPIConfig]';

export function isAccessKeyType(entry: ProviderCatalogEntry): boolean {
  const type: string = entry.authType;
  return type === 'ak-sk' || type === 'aksk';
}

export function startingEntry(entry: ProviderCatalogEntry): UnsavedEntry {
  return { accessKey: '', secretKey: '', apiKey: '', customBaseUrl: entry.baseUrl, selectedModel: entry.models[0]?.id ?? '' };
}

/** True when the entry lacks a key the provider needs. */
export function lacksKeys(entry: ProviderCatalogEntry, unsaved: UnsavedEntry | undefined): boolean {
  if (isAccessKeyType(entry)) return !unsaved?.accessKey || !unsaved?.secretKey;
  return !unsaved?.apiKey;
}

function selectedModelParams(entry: ProviderCatalogEntry, unsaved: UnsavedEntry | undefined): Record<string, unknown> | null {
  if (!unsaved?.selectedModel) return null;
  return entry.models.find((model) => model.id === unsaved.selectedModel)?.defaultParams ?? null;
}

/** The configuration record a save writes to the unified store. */
export function buildConfigRecord(entry: ProviderCatalogEntry, unsaved: UnsavedEntry | undefined): Partial<ProviderConfig> {
  const record: Record<string, unknown> = {};
  if (unsaved) {
    if (isAccessKeyType(entry)) {
      if (unsaved.accessKey) record.accessKey = unsaved.accessKey;
      if (unsaved.secretKey) record.secretKey = unsaved.secretKey;
    } else if (unsaved.apiKey) {
      record.apiKey = unsaved.apiKey;
    }
    if (unsaved.customBaseUrl) record.baseUrl = unsaved.customBaseUrl;
    if (unsaved.selectedModel) record.model = unsaved.selectedModel;
  }
  Object.assign(record, selectedModelParams(entry, unsaved) ?? {});
  return record as Partial<ProviderConfig>;
}


/** Saves the card's entry into both stores and switches the provider on. No key ever reaches a log line. */
export async function saveProvider(id: string, unsaved: UnsavedEntry | undefined, deps: ProviderKeyDeps): Promise<void> {
  try {
    const entry = deps.catalog(id);
    if (!entry) throw new Error(CONFIG_MISSING);
    const endpoint = id === ARK_ENDPOINT_PROVIDER ? unsaved?.arkImageEndpointId?.trim() : undefined;
    // Checked before anything is written, so a mistyped endpoint changes nothing.
    if (endpoint && !deps.isValidArkEndpointId(endpoint)) throw new Error(deps.arkEndpointFormatError);
    const record = buildConfigRecord(entry, unsaved);
    deps.info(`${tag} 开始保存配置: ${id}`);
    if (endpoint !== undefined) deps.setArkImageEndpointId(endpoint);

    const keys = deps.keyStore();
    if (unsaved) {
      if (isAccessKeyType(entry)) {
        if (unsaved.accessKey) {
          keys.setAccessKey(id, unsaved.accessKey);
          deps.info(`${tag} 保存 accessKey`);
        }
        if (unsaved.secretKey) {
          keys.setSecretKey(id, unsaved.secretKey);
          deps.info(`${tag} 保存 secretKey`);
        }
      } else if (unsaved.apiKey) {
        keys.setAPIKey(id, unsaved.apiKey);
        deps.info(`${tag} 保存 apiKey`);
      }
      if (unsaved.customBaseUrl) {
        keys.setCustomBaseUrl(id, unsaved.customBaseUrl);
        deps.info(`${tag} 保存 customBaseUrl`);
      }
      if (unsaved.selectedModel) {
        keys.setSelectedModel(id, unsaved.selectedModel);
        deps.info(`${tag} 保存 selectedModel`);
      }
    }
    const params = selectedModelParams(entry, unsaved);
    if (params) {
      keys.setParameters(id, params);
      deps.info(`${tag} 保存 modelParams`);
    }
    keys.setProviderEnabled(id, true);
    deps.info(`${tag} 自动启用 provider: ${id}`);

    try {
      deps.info(`${tag} 保存到 unifiedStore: ${id}`);
      const unified = deps.unified();
      unified.setConfig(id, record);
      unified.markSynced();
      deps.info(`${tag} unifiedStore 保存成功`);
    } catch (error) {
      deps.error(`${tag} unifiedStore 保存失败`, error);
    }
    deps.info(`${tag} 配置已保存: ${id}`);
  } catch (error) {
    deps.error(`${tag} 保存配置失败: ${id}`, error);
    deps.notice(`保存失败: ${errorText(error, '未知错误')}`);
    throw error;
  }
}

/** Saves, waits, and marks the provider connected when the needed keys were typed. Makes no network request. */
export async function testProvider(id: string, unsaved: UnsavedEntry | undefined, deps: ProviderKeyDeps): Promise<void> {
  const keys = deps.keyStore();
  keys.setConnectionStatus(id, 'testing');
  try {
    const entry = deps.catalog(id);
    if (!entry) throw new Error(CONFIG_MISSING);
    await saveProvider(id, unsaved, deps);
    await deps.sleep(TEST_WAIT_MS);
    if (isAccessKeyType(entry)) {
      if (!unsaved?.accessKey || !unsaved?.secretKey) throw new Error('ACCESS KEY 或 SECRET KEY 未填写');
    } else if (!unsaved?.apiKey) {
      throw new Error('API Key 未填写');
    }
    keys.setConnectionStatus(id, 'connected');
    keys.setLastTested(id, Date.now());
    deps.info(`${tag} ${id} 连接测试成功`);
  } catch (error) {
    keys.setConnectionStatus(id, 'error');
    deps.error(`${tag} ${id} 连接测试失败`, error);
  }
}

/** Removes the provider's key record and resets its unified entry. */
export function clearProvider(id: string, deps: ProviderKeyDeps): void {
  deps.keyStore().clearConfig(id);
  deps.unified().clearConfig(id);
}
