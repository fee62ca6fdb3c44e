import { useApiConfigStore } from '../../generation/stores/apiConfigStore';
import { ARK_ENDPOINT_FORMAT_ERROR, isValidArkEndpointId, useArkEndpointStore } from '../../generation/catalogs/arkEndpoint';
import { getProviderCatalogEntry } from '../../generation/catalogs/providerCatalog';
import { unifiedStore } from '../../generation/stores/unifiedStore';
import { Logger } from '../../base/logger';
import { showNotice } from '../../base/nativeDialogs';
import type { ProviderKeyDeps } from './providerKeyActions';

/** The view's real collaborators: the two stores, the catalog, the logger and the native notice. */
export const providerKeyDeps: ProviderKeyDeps = {
  catalog: getProviderCatalogEntry,
  keyStore: () => useApiConfigStore.getState(),
  unified: () => unifiedStore.getState(),
  info: (line) => Logger.info(line),
  error: (line, error) => Logger.error(line, error instanceof Error ? error.message : error),
  notice: showNotice,
  sleep: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
  setArkImageEndpointId: (value) => useArkEndpointStore.getState().setArkImageEndpointId(value),
  isValidArkEndpointId,
  arkEndpointFormatError: ARK_ENDPOINT_FORMAT_ERROR,
};
