// The view binding over the layout manager: the panel states, refreshed on every change.
import { useMemo, useSyncExternalStore } from 'react';
import { LayoutManager, type PanelStates } from './layoutManager';
import type { PanelState } from './panels';

export interface LayoutBinding {
  panels: PanelStates;
  getPanel(id: string): PanelState | undefined;
  setPanel(id: string, fields: Partial<PanelState>): void;
  togglePanel(id: string): void;
  openPanel(id: string): void;
  closePanel(id: string): void;
  closeAllPanels(): void;
  optimizeLayout(): void;
  resetToDefault(): void;
}

export function useLayout(manager: LayoutManager = LayoutManager.getInstance()): LayoutBinding {
  const panels = useSyncExternalStore(
    (onChange) => manager.subscribe(onChange),
    () => manager.getAllStates(),
  );
  const actions = useMemo(
    () => ({
      getPanel: (id: string) => manager.getPanelState(id),
      setPanel: (id: string, fields: Partial<PanelState>) => manager.setPanelState(id, fields),
      togglePanel: (id: string) => manager.togglePanel(id),
      openPanel: (id: string) => manager.openPanel(id),
      closePanel: (id: string) => manager.closePanel(id),
      closeAllPanels: () => manager.closeAllPanels(),
      optimizeLayout: () => manager.optimizeLayout(),
      resetToDefault: () => manager.resetToDefault(),
    }),
    [manager],
  );
  return { panels, ...actions };
}
