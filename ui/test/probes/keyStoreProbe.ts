// Loaded into the real program by the desktop tests: drives the key stores the
// way the key view does and reports what they resolve. Not part of the program.
import { useApiConfigStore } from '../../generation/stores/apiConfigStore';
import { unifiedStore } from '../../generation/stores/unifiedStore';
import { UnifiedAPIModelService } from '../../generation/registry/unifiedApiModelService';
import { SecureStorage } from '../../storage/secureStorage';

const probe = {
  persistent: () => SecureStorage.isPersistent(),
  save(id: string, apiKey: string) {
    const keys = useApiConfigStore.getState();
    keys.setAPIKey(id, apiKey);
    keys.setProviderEnabled(id, true);
    unifiedStore.getState().setConfig(id, { apiKey });
    unifiedStore.getState().markSynced();
  },
  resolved(id: string) {
    return {
      keyStore: useApiConfigStore.getState().getConfig(id)?.apiKey ?? null,
      unified: unifiedStore.getState().getConfig(id)?.apiKey ?? null,
      valid: useApiConfigStore.getState().hasValidConfig(id),
      imageModels: UnifiedAPIModelService.getInstance().getAvailableModelsByType('image').map((r) => r.modelId),
    };
  },
  localStorageText() {
    const parts: string[] = [];
    for (let i = 0; i < localStorage.length; i += 1) {
      const name = localStorage.key(i)!;
      parts.push(name, localStorage.getItem(name) ?? '');
    }
    return parts.join('\n');
  },
};

(window as unknown as { __keyStoreProbe: typeof probe }).__keyStoreProbe = probe;
