import { act, renderHook } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { LAYOUT_STORAGE_KEY, LayoutManager, LOAD_FAILED, SAVE_FAILED } from './layoutManager';
import { workspacePanels } from './panels';
import { useLayout } from './useLayout';

function fakeStorage() {
  const items = new Map<string, string>();
  const writes: string[] = [];
  const storage = {
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => {
      writes.push(key);
      items.set(key, value);
    },
    removeItem: (key: string) => items.delete(key),
  } as unknown as Storage;
  return { items, writes, storage };
}

function managerWith(stored?: unknown, viewport = { width: 1200, height: 800 }) {
  const backing = fakeStorage();
  if (stored !== undefined) backing.items.set(LAYOUT_STORAGE_KEY, typeof stored === 'string' ? stored : JSON.stringify(stored));
  const manager = new LayoutManager(workspacePanels, { storage: () => backing.storage, viewport: () => viewport });
  return { manager, backing, saved: () => JSON.parse(backing.items.get(LAYOUT_STORAGE_KEY)!) };
}

describe('LayoutManager', () => {
  beforeEach(() => vi.spyOn(console, 'error').mockImplementation(() => {}));

  it('starts with the seventeen panels at their defaults and saves nothing', () => {
    const { manager, backing } = managerWith();
    const states = manager.getAllStates();
    expect(Object.keys(states)).toEqual(workspacePanels.map((panel) => panel.id));
    expect(Object.keys(states)).toHaveLength(17);
    expect(Object.entries(states).filter(([, state]) => state.isOpen).map(([id]) => id)).toEqual(['nodePalette', 'taskQueue', 'statusMonitor']);
    expect(states.nodePalette).toEqual({ isOpen: true, width: 250, height: 200, x: 100, y: 100 });
    expect(states.logger).toEqual({ isOpen: false, width: 300, height: 150, x: 100, y: 100 });
    expect(states.workflowManager).toEqual({ isOpen: false, width: 300, height: 200, x: 100, y: 100 });
    expect(manager.getPanelsByPosition('bottom').map((panel) => panel.id)).toEqual(['logger', 'statusMonitor']);
    expect(backing.writes).toEqual([]);
  });

  it('opens an unregistered id with only its flag, and keeps it across a restart after the registered ones', () => {
    const { manager, backing, saved } = managerWith();
    manager.openPanel('extra');
    expect(manager.getPanelState('extra')).toEqual({ isOpen: true });
    expect(saved().panels.at(-1)).toEqual(['extra', { isOpen: true }]);
    expect(typeof saved().timestamp).toBe('string');
    const again = new LayoutManager(workspacePanels, { storage: () => backing.storage, viewport: () => ({ width: 0, height: 0 }) });
    expect(again.getPanelState('extra')).toEqual({ isOpen: true });
    expect(Object.keys(again.getAllStates()).at(-1)).toBe('extra');
  });

  it('toggles a closed panel twice back to closed with two saves, telling listeners each time', () => {
    const { manager, backing } = managerWith();
    const seen: boolean[] = [];
    const stop = manager.subscribe((states) => seen.push(states.presetPanel.isOpen));
    manager.togglePanel('presetPanel');
    manager.togglePanel('presetPanel');
    stop();
    manager.togglePanel('presetPanel');
    expect(seen).toEqual([true, false]);
    expect(backing.writes).toHaveLength(3);
  });

  it('resets registered panels to their defaults and leaves other ids alone', () => {
    const { manager } = managerWith({
      panels: [
        ['nodePalette', { isOpen: false, width: 390, height: 50, x: 5, y: 5 }],
        ['logger', { isOpen: true }],
        ['custom', { isOpen: true, x: 1 }],
      ],
      timestamp: '2026-01-01T00:00:00.000Z',
    });
    expect(manager.getPanelState('nodePalette')).toEqual({ isOpen: false, width: 390, height: 50, x: 5, y: 5 });
    manager.resetToDefault();
    expect(manager.getPanelState('nodePalette')).toEqual({ isOpen: true, width: 250, height: 200, x: 100, y: 100 });
    expect(manager.getPanelState('logger')).toEqual({ isOpen: false, width: 300, height: 150, x: 100, y: 100 });
    expect(manager.getPanelState('custom')).toEqual({ isOpen: true, x: 1 });
  });

  it.each([
    ['text that is not JSON', '{oops'],
    ['panels that are not a list', { panels: { nodePalette: { isOpen: false } } }],
    ['a state of the wrong kind', { panels: [['nodePalette', { isOpen: false }], ['logger', { isOpen: 'yes' }]] }],
  ])('refuses %s whole, keeping every default', (_name, stored) => {
    const { manager } = managerWith(stored);
    expect(manager.getPanelState('nodePalette')?.isOpen).toBe(true);
    expect(manager.getPanelState('logger')?.isOpen).toBe(false);
    expect(console.error).toHaveBeenCalledWith(LOAD_FAILED, expect.anything());
  });

  it('never takes a prototype key from a stored layout', () => {
    const { manager } = managerWith('{"panels":[["__proto__",{"isOpen":true}],["constructor",{"isOpen":true}]]}');
    expect(Object.keys(manager.getAllStates())).toHaveLength(17);
    expect(({} as Record<string, unknown>).isOpen).toBeUndefined();
  });

  it('keeps the state in memory when the save is refused', () => {
    const { manager } = managerWith(undefined);
    const broken = new LayoutManager(workspacePanels, {
      storage: () => ({ getItem: () => null, setItem: () => { throw new Error('refused'); } }) as unknown as Storage,
      viewport: () => ({ width: 0, height: 0 }),
    });
    broken.openPanel('logger');
    expect(broken.getPanelState('logger')?.isOpen).toBe(true);
    expect(console.error).toHaveBeenCalledWith(SAVE_FAILED, expect.any(Error));
    expect(manager.getPanelState('logger')?.isOpen).toBe(false);
  });

  it('stacks the open docked panels along their sides and leaves floating and closed ones', () => {
    const { manager } = managerWith(undefined, { width: 1200, height: 800 });
    manager.optimizeLayout();
    expect(manager.getPanelState('nodePalette')).toMatchObject({ x: 0, y: 0 });
    expect(manager.getPanelState('taskQueue')).toMatchObject({ x: 900, y: 0 });
    expect(manager.getPanelState('statusMonitor')).toMatchObject({ x: 0, y: 700 });
    expect(manager.getPanelState('presetPanel')).toMatchObject({ x: 100, y: 100 });
    manager.openPanel('presetPanel');
    manager.openPanel('logger');
    manager.setPanelState('workflowManager', { isOpen: true });
    manager.optimizeLayout();
    expect(manager.getPanelState('presetPanel')).toMatchObject({ x: 0, y: 210 });
    expect(manager.getPanelState('logger')).toMatchObject({ x: 0, y: 650 });
    expect(manager.getPanelState('statusMonitor')).toMatchObject({ x: 310, y: 700 });
    expect(manager.getPanelState('workflowManager')).toMatchObject({ x: 100, y: 100 });
  });
});

describe('useLayout', () => {
  it('shows the latest states and acts through the manager', () => {
    const { manager } = managerWith();
    const { result } = renderHook(() => useLayout(manager));
    expect(result.current.panels.workflowManager.isOpen).toBe(false);
    act(() => result.current.openPanel('workflowManager'));
    expect(result.current.panels.workflowManager.isOpen).toBe(true);
    act(() => result.current.closePanel('workflowManager'));
    expect(result.current.getPanel('workflowManager')?.isOpen).toBe(false);
    act(() => result.current.closeAllPanels());
    expect(Object.values(result.current.panels).some((state) => state.isOpen)).toBe(false);
  });
});
