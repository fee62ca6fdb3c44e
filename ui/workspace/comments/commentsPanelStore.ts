// The panel's search, orders and resolved filter, kept for as long as the page.
import { create } from 'zustand';
import type { CommentSortOrder } from './commentTypes';

export interface CommentsPanelState {
  search: string;
  order: CommentSortOrder;
  showResolved: boolean;
  setSearch(search: string): void;
  /** "newest" and "oldest" in turn; from any other order, "newest". */
  toggleTimeOrder(): void;
  /** "most_replies" and "unresolved_first" in turn; from a time order, "most_replies". */
  toggleOtherOrder(): void;
  toggleResolved(): void;
}

export const useCommentsPanelStore = create<CommentsPanelState>()((set) => ({
  search: '',
  order: 'newest',
  showResolved: false,
  setSearch: (search) => set({ search }),
  toggleTimeOrder: () => set(({ order }) => ({ order: order === 'newest' ? 'oldest' : 'newest' })),
  toggleOtherOrder: () => set(({ order }) => ({ order: order === 'most_replies' ? 'unresolved_first' : 'most_replies' })),
  toggleResolved: () => set(({ showResolved }) => ({ showResolved: !showResolved })),
}));
