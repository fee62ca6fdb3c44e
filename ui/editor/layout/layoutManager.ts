// The registry of the workspace's panels: their configuration, their open state,
// size and place, kept in local storage under "layout-manager".
import { isRecord, isUnsafeKey } from '../../base/plainObject';
import type { StorageBacking } from '../../base/safeStorage';
import { storedRecord, type StoredRecord } from '../../base/storedRecord';
import { defaultPanelState, workspacePanels, type PanelConfig, type PanelPosition, type PanelState } from './panels';

export const LAYOUT_STORAGE_KEY = 'layout-manager';
export const SAVE_FAILED = '保存布局配置失败:';
export const LOAD_FAILED = '加载布局配置失败:';

export type PanelStates = Record<string, PanelState>;
type Listener = (states: PanelStates) => void;
type StateMap = Map<string, PanelState>;

export interface LayoutEnvironment {
  storage: () => StorageBacking | null;
  viewport: () => { width: number; height: number };
}

const browserEnvironment: LayoutEnvironment = {
  storage: () => {
    try {
      return window.localStorage;
    } catch {
      return null;
    }
  },
  viewport: () => ({ width: window.innerWidth, height: window.innerHeight }),
};

/** A stored state with only its known fields, or null when any has the wrong kind. */
function checkedState(value: unknown): PanelState | null {
  if (!isRecord(value) || typeof value.isOpen !== 'boolean') return null;
  const state: PanelState = { isOpen: value.isOpen };
  for (const field of ['width', 'height', 'x', 'y'] as const) {
    const number = value[field];
    if (number === undefined) continue;
    if (typeof number !== 'number' || !Number.isFinite(number)) return null;
    state[field] = number;
  }
  return state;
}

/** The stored pairs, or null when the record's shape is wrong anywhere (then none is taken). */
export function checkStoredLayout(record: unknown): Array<[string, PanelState]> | null {
  if (!isRecord(record) || !Array.isArray(record.panels)) return null;
  const pairs: Array<[string, PanelState]> = [];
  for (const pair of record.panels) {
    if (!Array.isArray(pair) || pair.length !== 2 || typeof pair[0] !== 'string') return null;
    const state = checkedState(pair[1]);
    if (!state) return null;
    if (!isUnsafeKey(pair[0])) pairs.push([pair[0], state]);
  }
  return pairs;
}

export class LayoutManager {
  private static instance: LayoutManager | null = null;

  static getInstance(): LayoutManager {
    if (!LayoutManager.instance) LayoutManager.instance = new LayoutManager();
    return LayoutManager.instance;
  }

  private configs = new Map<string, PanelConfig>();
  private readonly record: StoredRecord<StateMap>;
  private snapshot: PanelStates = {};
  private snapshotOf: StateMap | null = null;

  constructor(
    panels: readonly PanelConfig[] = workspacePanels,
    private readonly environment: LayoutEnvironment = browserEnvironment,
  ) {
    for (const config of panels) if (!isUnsafeKey(config.id)) this.configs.set(config.id, { ...config });
    this.record = storedRecord({
      key: LAYOUT_STORAGE_KEY,
      initial: () => this.defaultStates(),
      read: (record) => {
        const pairs = checkStoredLayout(record);
        if (!pairs) throw new Error('布局记录格式不正确');
        const states = this.defaultStates();
        for (const [id, state] of pairs) states.set(id, state);
        return states;
      },
      write: (states) => ({ panels: [...states.entries()], timestamp: new Date().toISOString() }),
      backing: () => environment.storage(),
      onReadFailed: (error) => console.error(LOAD_FAILED, error),
      onWriteFailed: (error) => console.error(SAVE_FAILED, error),
    });
  }

  private get states(): StateMap {
    return this.record.get();
  }

  private defaultStates(): StateMap {
    return new Map([...this.configs.values()].map((config) => [config.id, defaultPanelState(config)]));
  }

  registerPanel(config: PanelConfig): void {
    if (isUnsafeKey(config.id)) return;
    this.configs.set(config.id, { ...config });
    if (!this.states.has(config.id)) this.record.set(new Map(this.states).set(config.id, defaultPanelState(config)));
  }

  getPanelConfig(id: string): PanelConfig | undefined {
    return this.configs.get(id);
  }

  getPanelState(id: string): PanelState | undefined {
    return this.states.get(id);
  }

  /** The latest copy of the state map; the same object until the next change. */
  getAllStates(): PanelStates {
    if (this.snapshotOf !== this.states) {
      this.snapshotOf = this.states;
      this.snapshot = {};
      for (const [id, state] of this.states) this.snapshot[id] = { ...state };
    }
    return this.snapshot;
  }

  getPanelsByPosition(position: PanelPosition): PanelConfig[] {
    return [...this.configs.values()].filter((config) => config.position === position);
  }

  setPanelState(id: string, fields: Partial<PanelState>): void {
    if (isUnsafeKey(id)) return;
    const current = this.states.get(id) ?? { isOpen: false };
    this.record.set(new Map(this.states).set(id, { ...current, ...fields }));
  }

  togglePanel(id: string): void {
    this.setPanelState(id, { isOpen: !(this.states.get(id)?.isOpen ?? false) });
  }

  openPanel(id: string): void {
    this.setPanelState(id, { isOpen: true });
  }

  closePanel(id: string): void {
    this.setPanelState(id, { isOpen: false });
  }

  closeAllPanels(): void {
    for (const id of [...this.states.keys()]) this.setPanelState(id, { isOpen: false });
  }

  openPanels(position: PanelPosition): void {
    for (const config of this.getPanelsByPosition(position)) this.openPanel(config.id);
  }

  closePanels(position: PanelPosition): void {
    for (const config of this.getPanelsByPosition(position)) this.closePanel(config.id);
  }

  subscribe(listener: Listener): () => void {
    return this.record.subscribe(() => listener(this.getAllStates()));
  }

  resetToDefault(): void {
    for (const config of [...this.configs.values()]) this.setPanelState(config.id, defaultPanelState(config));
  }

  /** Stacks the open docked panels along their side; floating and closed panels stay. */
  optimizeLayout(): void {
    const { width, height } = this.environment.viewport();
    const open = (position: PanelPosition) =>
      this.getPanelsByPosition(position).filter((config) => this.states.get(config.id)?.isOpen);
    const size = (value: number | undefined, fallback: number) => value || fallback;

    let offset = 0;
    for (const { id } of open('left')) {
      this.setPanelState(id, { x: 0, y: offset });
      offset += size(this.states.get(id)?.height, 300) + 10;
    }
    offset = 0;
    for (const { id } of open('right')) {
      const state = this.states.get(id);
      this.setPanelState(id, { x: width - size(state?.width, 300), y: offset });
      offset += size(state?.height, 300) + 10;
    }
    offset = 0;
    for (const { id } of open('bottom')) {
      const state = this.states.get(id);
      this.setPanelState(id, { x: offset, y: height - size(state?.height, 150) });
      offset += size(state?.width, 300) + 10;
    }
  }
}
