// Open flags and a shortcut table kept around the main page. The page observes
// it, but the shortcuts it handles are fixed and nothing writes here today.
import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { safeJsonStorage } from '../base/safeStorage';
import { isRecord, isText, isUnsafeKey } from '../base/plainObject';

export const PANEL_FLAGS_STORAGE_KEY = 'lumen-weave-panels';

export const defaultKeyboardShortcuts: Readonly<Record<string, string>> = {
  undo: 'ctrl+z',
  redo: 'ctrl+y',
  saveWorkflow: 'ctrl+s',
  openFileManager: 'ctrl+f',
  executeWorkflow: 'space',
  delete: 'delete',
  copy: 'ctrl+c',
  paste: 'ctrl+v',
  selectAll: 'ctrl+a',
};

export interface PanelFlagsState {
  isFileManagerOpen: boolean;
  isSettingsOpen: boolean;
  isCacheDialogOpen: boolean;
  keyboardShortcuts: Record<string, string>;
  setFileManagerOpen(open: boolean): void;
  setSettingsOpen(open: boolean): void;
  setCacheDialogOpen(open: boolean): void;
  setKeyboardShortcut(action: string, keys: string): void;
}

function isShortcutTable(value: unknown): value is Record<string, string> {
  return isRecord(value) && Object.values(value).every(isText);
}

export const usePanelFlagsStore = create<PanelFlagsState>()(
  persist(
    (set) => ({
      isFileManagerOpen: false,
      isSettingsOpen: false,
      isCacheDialogOpen: false,
      keyboardShortcuts: { ...defaultKeyboardShortcuts },
      setFileManagerOpen: (isFileManagerOpen) => set({ isFileManagerOpen }),
      setSettingsOpen: (isSettingsOpen) => set({ isSettingsOpen }),
      setCacheDialogOpen: (isCacheDialogOpen) => set({ isCacheDialogOpen }),
      setKeyboardShortcut: (action, keys) =>
        set((state) => ({ keyboardShortcuts: { ...state.keyboardShortcuts, [action]: keys } })),
    }),
    {
      name: PANEL_FLAGS_STORAGE_KEY,
      version: 1,
      storage: safeJsonStorage<{ keyboardShortcuts: Record<string, string> }>({
        version: 1,
        validateState: (state) => {
          const table = (state as { keyboardShortcuts?: unknown } | null)?.keyboardShortcuts;
          return isShortcutTable(table) ? { keyboardShortcuts: table } : null;
        },
      }),
      partialize: (state) => ({ keyboardShortcuts: state.keyboardShortcuts }),
      // Field by field over the defaults; a stored table can't carry __proto__ into the store.
      merge: (persisted, current) => {
        const table = (persisted as { keyboardShortcuts?: Record<string, string> } | undefined)?.keyboardShortcuts;
        if (!table) return current;
        const merged = { ...current.keyboardShortcuts };
        for (const [action, keys] of Object.entries(table)) {
          if (isUnsafeKey(action)) continue;
          merged[action] = keys;
        }
        return { ...current, keyboardShortcuts: merged };
      },
    },
  ),
);

export const PanelFlagsStore = usePanelFlagsStore;

export const ONBOARDING_FLAG_KEY = 'onboarding-completed';

/** Read once at start; nothing acts on it. */
export function readOnboardingFlag(): boolean {
  try {
    return window.localStorage.getItem(ONBOARDING_FLAG_KEY) === 'true';
  } catch {
    return false;
  }
}
