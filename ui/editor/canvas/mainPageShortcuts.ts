// The main page's fixed keyboard shortcuts. Letters are compared lower-cased so
// Caps Lock doesn't matter; Shift is read from shiftKey.

import type { AlignDirection } from '../../graph/graphEdits';

export type MainPageShortcut =
  | { kind: 'undo' }
  | { kind: 'redo' }
  | { kind: 'copy' }
  | { kind: 'paste' }
  | { kind: 'openWorkflowManager' }
  | { kind: 'openFileManager' }
  | { kind: 'align'; direction: AlignDirection }
  | { kind: 'toggleFileManager' }
  | { kind: 'openApiSettings' }
  | { kind: 'toggleTestRunner' }
  | { kind: 'clearAllCaches' }
  | { kind: 'togglePanel'; panelId: string };

export interface KeyLike {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

export const shiftPanelKeys: Readonly<Record<string, string>> = {
  s: 'presetPanel',
  c: 'connectionStatus',
  b: 'batchGeneration',
  u: 'unifiedManager',
  w: 'workflowControl',
  k: 'modelMarketplace',
  x: 'cacheClear',
  e: 'canvasEnhancement',
  g: 'aiGenerationEnhancement',
  m: 'workflowMarketplace',
};

const altArrows: Readonly<Record<string, AlignDirection>> = {
  arrowleft: 'left',
  arrowright: 'right',
  arrowup: 'top',
  arrowdown: 'bottom',
};

/** The row a key press matches, or null when the main page doesn't own it. */
export function matchMainPageShortcut(event: KeyLike): MainPageShortcut | null {
  const key = event.key.toLowerCase();
  const ctrl = event.ctrlKey || event.metaKey;
  const { shiftKey: shift, altKey: alt } = event;

  if (alt && key in altArrows) return { kind: 'align', direction: altArrows[key] };
  if (!ctrl) return null;

  if (shift) {
    if (key === 'z') return { kind: 'redo' };
    if (key === 'f') return { kind: 'toggleFileManager' };
    if (key === 'a') return { kind: 'openApiSettings' };
    if (key === 't') return { kind: 'toggleTestRunner' };
    if (key === 'delete') return { kind: 'clearAllCaches' };
    if (key in shiftPanelKeys) return { kind: 'togglePanel', panelId: shiftPanelKeys[key] };
    return null;
  }
  if (alt) {
    if (key === 'h') return { kind: 'align', direction: 'centerHorizontal' };
    if (key === 'v') return { kind: 'align', direction: 'centerVertical' };
  }
  switch (key) {
    case 'z':
      return { kind: 'undo' };
    case 'y':
      return { kind: 'redo' };
    case 'c':
      return alt ? null : { kind: 'copy' };
    case 'v':
      return alt ? null : { kind: 'paste' };
    case 's':
      return { kind: 'openWorkflowManager' };
    case 'f':
      return { kind: 'openFileManager' };
    default:
      return null;
  }
}

/** Keys typed into a text field or text area are the field's own. */
export function isTypingTarget(target: EventTarget | null): boolean {
  const tag = (target as { tagName?: unknown } | null)?.tagName;
  return tag === 'INPUT' || tag === 'TEXTAREA';
}
