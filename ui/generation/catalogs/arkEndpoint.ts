import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { safeJsonStorage } from '../../base/safeStorage';

/**
 * The ARK image endpoint of the user's own account ("ep-" + 14 digits + "-" +
 * 5 lower-case letters or digits). No endpoint is built in: while this is empty
 * the endpoint rows are left out of the key catalog.
 */
export const ARK_ENDPOINT_STORAGE_KEY = 'ark-image-endpoint';

const endpointPattern = /^ep-\d{14}-[a-z0-9]{5}$/;

export const ARK_ENDPOINT_FORMAT_ERROR = 'ARK 图片接入点格式不正确，应为 ep-<14位数字>-<5位小写字母或数字>';

export function isValidArkEndpointId(value: string): boolean {
  return endpointPattern.test(value);
}

interface ArkEndpointState {
  arkImageEndpointId: string;
  /** Sets the endpoint id; an empty text clears it. Anything else not of the endpoint form is refused. */
  setArkImageEndpointId(value: string): void;
}

export const useArkEndpointStore = create<ArkEndpointState>()(
  persist(
    (set) => ({
      arkImageEndpointId: '',
      setArkImageEndpointId(value: string) {
        const text = String(value ?? '').trim();
        if (text !== '' && !isValidArkEndpointId(text)) throw new Error(ARK_ENDPOINT_FORMAT_ERROR);
        set({ arkImageEndpointId: text });
      },
    }),
    {
      name: ARK_ENDPOINT_STORAGE_KEY,
      storage: safeJsonStorage<Pick<ArkEndpointState, 'arkImageEndpointId'>>(),
      partialize: (state) => ({ arkImageEndpointId: state.arkImageEndpointId }),
      // A stored value that is not of the endpoint form is dropped rather than used as a model id.
      merge: (persisted, current) => {
        const stored = (persisted as { arkImageEndpointId?: unknown } | undefined)?.arkImageEndpointId;
        return typeof stored === 'string' && isValidArkEndpointId(stored)
          ? { ...current, arkImageEndpointId: stored }
          : current;
      },
    },
  ),
);

/** The current endpoint id, or the empty text when none was entered. */
export function getArkImageEndpointId(): string {
  return useArkEndpointStore.getState().arkImageEndpointId;
}
