// The canvas's key listener on the window for the editor's lifetime.
import { useEffect, useRef } from 'react';
import { useCanvasStore } from '../../graph/canvasStore';
import { deleteSelection, duplicateSelection, hasSelectedLinks, liveSelectionCount, moveSelection, removeSelectedLinks } from '../actions';
import { isEditableTarget, matchCanvasKey, type CanvasKeyAction } from './canvasKeys';
import type { EditorView } from './useEditorView';

export interface CanvasKeyHandlers {
  searchOpen: boolean;
  menuOpen: boolean;
  openSearch(): void;
  closeSearch(): void;
  closeMenu(): void;
  view: EditorView;
}

function run(action: CanvasKeyAction, handlers: CanvasKeyHandlers, repeat: boolean): void {
  const canvas = useCanvasStore.getState();
  switch (action.kind) {
    case 'openSearch':
      handlers.openSearch();
      break;
    case 'selectAll':
      canvas.selectAllNodes();
      break;
    case 'duplicate':
      duplicateSelection();
      break;
    case 'delete':
      // One undo step brings back the nodes, their links and the selected links.
      deleteSelection({ withSelectedLinks: action.withLinks });
      break;
    case 'removeLinks':
      removeSelectedLinks();
      break;
    case 'fit':
      handlers.view.fitAll(action.margin, action.duration);
      break;
    case 'zoomIn':
      handlers.view.zoomIn(action.duration);
      break;
    case 'zoomOut':
      handlers.view.zoomOut(action.duration);
      break;
    case 'move':
      // A held arrow key is one gesture.
      moveSelection(action.dx, action.dy, { continuing: repeat });
      break;
    case 'closeSearch':
      handlers.closeSearch();
      break;
    case 'closeMenu':
      handlers.closeMenu();
      break;
    case 'clearSelection':
      canvas.clearSelection();
      break;
    case 'none':
      break;
  }
}

export function useCanvasKeys(handlers: CanvasKeyHandlers): void {
  const latest = useRef(handlers);
  latest.current = handlers;
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (isEditableTarget(event.target)) return;
      const handlers = latest.current;
      const action = matchCanvasKey(event, {
        hasSelection: liveSelectionCount() > 0,
        hasSelectedLinks: hasSelectedLinks(),
        searchOpen: handlers.searchOpen,
        menuOpen: handlers.menuOpen,
      });
      if (!action) return;
      event.preventDefault();
      run(action, handlers, event.repeat);
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);
}
