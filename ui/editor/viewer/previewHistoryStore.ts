// Recent generation previews, newest first, persisted under
// "lumen-weave-preview-store". The comparison selection lives only in memory.
import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { safeJsonStorage } from '../../base/safeStorage';

export const PREVIEW_STORAGE_KEY = 'lumen-weave-preview-store';
export const PREVIEW_STORAGE_VERSION = 1;
export const DEFAULT_MAX_HISTORY_ITEMS = 20;
export const MAX_COMPARISON_ITEMS = 4;

export type PreviewStatus = 'processing' | 'completed' | 'failed';

export interface PreviewItem {
  id: string;
  timestamp: number;
  prompt: string;
  negativePrompt?: string;
  model: string;
  params: Record<string, unknown>;
  status: PreviewStatus;
  resultUrl?: string;
  resultUrls?: string[];
  error?: string;
}

export type NewPreviewItem = Omit<PreviewItem, 'id' | 'timestamp'>;

export interface PreviewHistoryState {
  previewHistory: PreviewItem[];
  maxHistoryItems: number;
  selectedForComparison: string[];

  addPreviewItem(item: NewPreviewItem): PreviewItem;
  updatePreviewItem(id: string, patch: Partial<PreviewItem>): void;
  removePreviewItem(id: string): void;
  clearPreviewHistory(): void;
  toggleComparisonSelection(id: string): void;
  clearComparisonSelection(): void;
  setMaxHistoryItems(n: number): void;
}

type PersistedPreviews = Pick<PreviewHistoryState, 'previewHistory' | 'maxHistoryItems'>;

export function newPreviewId(now: number): string {
  return `preview_${now}_${Math.random().toString(36).slice(2, 11)}`;
}

/** A usable list length: whole and not negative (a negative slice end would cut from the back). */
function listLimit(n: number): number {
  return Number.isFinite(n) ? Math.max(0, Math.floor(n)) : DEFAULT_MAX_HISTORY_ITEMS;
}

function checkPersistedPreviews(state: unknown): PersistedPreviews | null {
  if (!state || typeof state !== 'object') return null;
  const { previewHistory, maxHistoryItems } = state as Partial<PersistedPreviews>;
  if (!Array.isArray(previewHistory)) return null;
  const items = previewHistory.filter(
    (item): item is PreviewItem => !!item && typeof item === 'object' && typeof (item as PreviewItem).id === 'string',
  );
  const limit = typeof maxHistoryItems === 'number' ? listLimit(maxHistoryItems) : DEFAULT_MAX_HISTORY_ITEMS;
  return { previewHistory: items.slice(0, limit), maxHistoryItems: limit };
}

export const usePreviewHistoryStore = create<PreviewHistoryState>()(
  persist(
    (set, get) => ({
      previewHistory: [],
      maxHistoryItems: DEFAULT_MAX_HISTORY_ITEMS,
      selectedForComparison: [],

      addPreviewItem: (item) => {
        const timestamp = Date.now();
        const created: PreviewItem = { ...item, id: newPreviewId(timestamp), timestamp };
        set((state) => ({ previewHistory: [created, ...state.previewHistory].slice(0, listLimit(get().maxHistoryItems)) }));
        return created;
      },

      updatePreviewItem: (id, patch) =>
        set((state) => ({
          previewHistory: state.previewHistory.map((item) => (item.id === id ? { ...item, ...patch } : item)),
        })),

      removePreviewItem: (id) =>
        set((state) => ({
          previewHistory: state.previewHistory.filter((item) => item.id !== id),
          selectedForComparison: state.selectedForComparison.filter((selected) => selected !== id),
        })),

      clearPreviewHistory: () => set({ previewHistory: [], selectedForComparison: [] }),

      toggleComparisonSelection: (id) =>
        set((state) => {
          if (state.selectedForComparison.includes(id)) {
            return { selectedForComparison: state.selectedForComparison.filter((selected) => selected !== id) };
          }
          if (state.selectedForComparison.length >= MAX_COMPARISON_ITEMS) return {};
          return { selectedForComparison: [...state.selectedForComparison, id] };
        }),

      clearComparisonSelection: () => set({ selectedForComparison: [] }),

      setMaxHistoryItems: (n) =>
        set((state) => {
          const limit = listLimit(n);
          return { maxHistoryItems: limit, previewHistory: state.previewHistory.slice(0, limit) };
        }),
    }),
    {
      name: PREVIEW_STORAGE_KEY,
      version: PREVIEW_STORAGE_VERSION,
      storage: safeJsonStorage<PersistedPreviews>({ version: PREVIEW_STORAGE_VERSION, validateState: checkPersistedPreviews }),
      partialize: (state) => ({ previewHistory: state.previewHistory, maxHistoryItems: state.maxHistoryItems }),
    },
  ),
);

/** The store under the name the rest of the interface knows it by. */
export const PreviewHistoryStore = usePreviewHistoryStore;
