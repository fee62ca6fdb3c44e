// The canvas's key listener on the window for the editor's lifetime.
import { useEffect, useRef } from 'react';
import { useCanvasStore } from '../graph/canvasStore';
import { hasSelectedLinks, removeSelectedLinks } from './canvasSync';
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

function liveSelectionCount(): number {
  const { nodes, selectedNodeIds } = useCanvasStore.getState();
  if (selectedNodeIds.length === 0) return 0;
  const ids = new Set(nodes.map((node) => node.id));
  return selectedNodeIds.filter((id) => ids.has(id)).length;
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
      if (liveSelectionCount() === 0) break;
      canvas.saveToHistory();
      useCanvasStore.getState().duplicateSelectedNodes();
      break;
    case 'delete':
      // One undo step brings back the nodes, their links and the selected links.
      canvas.saveToHistory();
      if (action.withLinks) removeSelectedLinks(false);
      useCanvasStore.getState().deleteSelectedNodes();
      break;
    case 'removeLinks':
      removeSelectedLinks(true);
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
      if (!repeat) canvas.saveToHistory();
      useCanvasStore.getState().moveSelectedNodes(action.dx, action.dy);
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
