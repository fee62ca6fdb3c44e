// The keys the canvas owns. Keys the main page owns (undo, redo, copy, paste,
// alignment, Ctrl+Shift rows...) never reach this table, so each key acts once.
import { matchMainPageShortcut, type KeyLike } from './mainPageShortcuts';

export interface CanvasKeyLike extends KeyLike {
  code?: string;
}

export interface CanvasKeyContext {
  hasSelection: boolean;
  hasSelectedLinks: boolean;
  searchOpen: boolean;
  menuOpen: boolean;
}

export type CanvasKeyAction =
  | { kind: 'openSearch' }
  | { kind: 'selectAll' }
  | { kind: 'duplicate' }
  /** Remove the selected nodes; Backspace also takes the selected links. */
  | { kind: 'delete'; withLinks: boolean }
  /** Backspace with no node selected: only the selected links go. */
  | { kind: 'removeLinks' }
  | { kind: 'fit'; margin: number; duration: number }
  | { kind: 'zoomIn'; duration: number }
  | { kind: 'zoomOut'; duration: number }
  | { kind: 'move'; dx: number; dy: number }
  | { kind: 'closeSearch' }
  | { kind: 'closeMenu' }
  | { kind: 'clearSelection' }
  /** Escape with nothing to close or clear: still the canvas's key. */
  | { kind: 'none' };

const arrows: Readonly<Record<string, [number, number]>> = {
  arrowup: [0, -1],
  arrowdown: [0, 1],
  arrowleft: [-1, 0],
  arrowright: [1, 0],
};

/** The canvas row a key press matches, or null when the canvas doesn't own the key. */
export function matchCanvasKey(event: CanvasKeyLike, context: CanvasKeyContext): CanvasKeyAction | null {
  if (matchMainPageShortcut(event)) return null;
  const key = event.key.toLowerCase();
  const code = event.code ?? '';
  const ctrl = event.ctrlKey || event.metaKey;

  if (ctrl && key === 'p') return { kind: 'openSearch' };
  if (ctrl && key === 'a') return { kind: 'selectAll' };
  if (ctrl && key === 'd') return { kind: 'duplicate' };
  if (key === 'delete' || key === 'backspace') {
    if (context.hasSelection) return { kind: 'delete', withLinks: key === 'backspace' };
    if (key === 'backspace' && context.hasSelectedLinks) return { kind: 'removeLinks' };
    return null;
  }
  if (key === 'f' && !ctrl && !event.altKey) return { kind: 'fit', margin: 0.2, duration: 300 };
  if (key === '1' && code !== 'Numpad1') return { kind: 'fit', margin: 0.1, duration: 300 };
  if (key === '=' || key === '+' || code === 'NumpadAdd') return { kind: 'zoomIn', duration: 200 };
  if (key === '-' || code === 'NumpadSubtract') return { kind: 'zoomOut', duration: 200 };
  if (key === '0' || code === 'Numpad0') return { kind: 'fit', margin: 0.1, duration: 300 };
  if (key in arrows) {
    if (!context.hasSelection || event.altKey) return null;
    const step = event.shiftKey ? 10 : 1;
    const [dx, dy] = arrows[key];
    return { kind: 'move', dx: dx * step, dy: dy * step };
  }
  if (key === 'escape') {
    if (context.searchOpen) return { kind: 'closeSearch' };
    if (context.menuOpen) return { kind: 'closeMenu' };
    if (context.hasSelection) return { kind: 'clearSelection' };
    return { kind: 'none' };
  }
  return null;
}

/** Keys typed into text fields, selects and editable text belong to them. */
export function isEditableTarget(target: EventTarget | null): boolean {
  if (!target || typeof target !== 'object') return false;
  const element = target as { tagName?: unknown; isContentEditable?: unknown };
  const tag = typeof element.tagName === 'string' ? element.tagName.toUpperCase() : '';
  return tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT' || element.isContentEditable === true;
}
