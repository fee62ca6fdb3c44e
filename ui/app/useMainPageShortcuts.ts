import { useEffect, useRef } from 'react';
import { useCanvasStore } from '../graph/canvasStore';
import type { GraphNode } from '../base/graphTypes';
import { alignSelection, copySelection, pasteNodes } from '../editor/actions';
import { isTypingTarget, matchMainPageShortcut, type MainPageShortcut } from '../editor/canvas/mainPageShortcuts';
import { openPanel, togglePanel } from './pageConnections';

export interface MainPageShortcutHandlers {
  openFileManager(): void;
  toggleFileManager(): void;
  openSettings(tab: string): void;
  toggleTestRunner(): void;
  clearAllCaches(): void;
}

/** Installs the main page's key listener for the life of the page. */
export function useMainPageShortcuts(handlers: MainPageShortcutHandlers): void {
  const copied = useRef<GraphNode[]>([]);
  const latest = useRef(handlers);
  latest.current = handlers;

  useEffect(() => {
    const run = (shortcut: MainPageShortcut) => {
      const canvas = useCanvasStore.getState();
      switch (shortcut.kind) {
        case 'undo':
          canvas.undo();
          break;
        case 'redo':
          canvas.redo();
          break;
        case 'copy': {
          const selected = copySelection();
          if (selected.length > 0) copied.current = selected;
          break;
        }
        case 'paste':
          pasteNodes(copied.current);
          break;
        case 'openWorkflowManager':
          openPanel('workflowManager');
          break;
        case 'openFileManager':
          latest.current.openFileManager();
          break;
        case 'align':
          alignSelection(shortcut.direction);
          break;
        case 'toggleFileManager':
          latest.current.toggleFileManager();
          break;
        case 'openApiSettings':
          latest.current.openSettings('api-config');
          break;
        case 'toggleTestRunner':
          latest.current.toggleTestRunner();
          break;
        case 'clearAllCaches':
          latest.current.clearAllCaches();
          break;
        case 'togglePanel':
          togglePanel(shortcut.panelId);
          break;
      }
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (isTypingTarget(event.target)) return;
      const shortcut = matchMainPageShortcut(event);
      if (!shortcut) return;
      event.preventDefault();
      run(shortcut);
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);
}
