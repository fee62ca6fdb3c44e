// The keys the quick toolbar owns besides Ctrl+comma: Space (run the workflow, only
// when the key reaches the page body), Ctrl+N (node library) and F1 (help).
import { isTypingTarget, type KeyLike } from '../canvas/mainPageShortcuts';

export type QuickToolbarKey = 'run' | 'add-node' | 'help';

export interface QuickKeyEvent extends KeyLike {
  target: EventTarget | null;
}

export function matchQuickToolbarKey(event: QuickKeyEvent, body: EventTarget | null = document.body): QuickToolbarKey | null {
  if (isTypingTarget(event.target)) return null;
  const ctrl = event.ctrlKey || event.metaKey;
  if (event.key === ' ' && !ctrl && !event.altKey) return event.target === body ? 'run' : null;
  if (ctrl && !event.shiftKey && !event.altKey && event.key.toLowerCase() === 'n') return 'add-node';
  if (event.key === 'F1' && !ctrl && !event.altKey) return 'help';
  return null;
}
