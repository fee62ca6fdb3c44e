// The workflow debugger: breakpoints and configuration kept in local storage,
// the debug state in memory, and the pause a reporting run waits in.
import { generateId } from '../../base/generateId';
import type { StorageBacking } from '../../base/safeStorage';
import { storedRecord, type StoredRecord } from '../../base/storedRecord';
import { ConditionError, conditionHolds } from './conditionLanguage';
import { copyDebugState, copyRecord, isConfigRecord, readBreakpoint, readBreakpoints, readConfig } from './debuggerRecords';
import {
  initialDebugState,
  type Breakpoint,
  type DebugState,
  type DebuggerConfig,
  type DebuggerExport,
  type ExecutionStep,
  type ExecutionStepStatus,
} from './debuggerTypes';
import { nodeKind, type KindedRecord } from '../../graph/nodeKind';

export const BREAKPOINTS_STORAGE_KEY = 'workflow-debugger-breakpoints';
export const CONFIG_STORAGE_KEY = 'workflow-debugger-config';

export const LOAD_FAILED = '[WorkflowDebugger] Failed to load from storage:';
export const SAVE_FAILED = '[WorkflowDebugger] Failed to save to storage:';
export const CONDITION_FAILED = '[WorkflowDebugger] Condition evaluation failed:';
export const IMPORT_REFUSED = '调试数据格式无效';

type Breakpoints = Map<string, Breakpoint>;

interface WaitingPause {
  nodeId: string;
  pausedAt: string;
  release(): void;
}

export interface WorkflowDebuggerOptions {
  storage?: () => StorageBacking;
  now?: () => Date;
}

export class WorkflowDebugger {
  private static instance: WorkflowDebugger | null = null;

  static getInstance(): WorkflowDebugger {
    if (!WorkflowDebugger.instance) WorkflowDebugger.instance = new WorkflowDebugger();
    return WorkflowDebugger.instance;
  }

  private readonly breakpointsRecord: StoredRecord<Breakpoints>;
  private readonly configRecord: StoredRecord<DebuggerConfig>;
  private state: DebugState = initialDebugState();
  // Runs that wait at a breakpoint, oldest first; each resume releases the oldest.
  private waiting: WaitingPause[] = [];
  private stateListeners = new Set<(state: DebugState) => void>();
  private pauseListeners = new Set<(nodeId: string, state: DebugState) => void>();
  private readonly now: () => Date;

  constructor(options: WorkflowDebuggerOptions = {}) {
    const backing = options.storage ?? (() => window.localStorage);
    this.now = options.now ?? (() => new Date());
    const logged = { backing, noticeGroup: 'WorkflowDebugger', onReadFailed: (error: unknown) => console.error(LOAD_FAILED, error), onWriteFailed: (error: unknown) => console.error(SAVE_FAILED, error) };
    this.breakpointsRecord = storedRecord<Breakpoints>({
      key: BREAKPOINTS_STORAGE_KEY,
      initial: () => new Map(),
      read: readBreakpoints,
      write: (breakpoints) => [...breakpoints.values()],
      ...logged,
    });
    this.configRecord = storedRecord({ key: CONFIG_STORAGE_KEY, initial: () => readConfig(undefined), read: readConfig, ...logged });
  }

  private get breakpoints(): Breakpoints {
    return this.breakpointsRecord.get();
  }

  private get config(): DebuggerConfig {
    return this.configRecord.get();
  }

  /** Replaces one breakpoint (or, with none given, removes it); subscribers hear of it and it is stored. */
  private putBreakpoint(nodeId: string, breakpoint: Breakpoint | null): void {
    const next = new Map(this.breakpoints);
    if (breakpoint) next.set(nodeId, breakpoint);
    else next.delete(nodeId);
    this.breakpointsRecord.set(next);
  }

  // ---- telling subscribers ----

  private tellState(): void {
    this.stateListeners.forEach((listener) => listener(copyDebugState(this.state)));
  }

  subscribeToBreakpoints(callback: (breakpoints: Breakpoint[]) => void): () => void {
    const stop = this.breakpointsRecord.subscribe(() => callback(this.getAllBreakpoints()));
    callback(this.getAllBreakpoints());
    return stop;
  }

  subscribeToDebugState(callback: (state: DebugState) => void): () => void {
    this.stateListeners.add(callback);
    callback(copyDebugState(this.state));
    return () => this.stateListeners.delete(callback);
  }

  subscribeToPause(callback: (nodeId: string, state: DebugState) => void): () => void {
    this.pauseListeners.add(callback);
    return () => this.pauseListeners.delete(callback);
  }

  // ---- breakpoints ----

  addBreakpoint(nodeId: string, condition?: string): Breakpoint {
    const existing = this.breakpoints.get(nodeId);
    const next: Breakpoint = existing
      ? { ...existing, enabled: true }
      : { id: generateId(), nodeId, enabled: true, hitCount: 0, createdAt: this.now().toISOString() };
    if (condition !== undefined) next.condition = condition;
    this.putBreakpoint(nodeId, next);
    return { ...next };
  }

  removeBreakpoint(nodeId: string): boolean {
    if (!this.breakpoints.has(nodeId)) return false;
    this.putBreakpoint(nodeId, null);
    return true;
  }

  toggleBreakpoint(nodeId: string): Breakpoint {
    const existing = this.breakpoints.get(nodeId);
    if (!existing) return this.addBreakpoint(nodeId);
    const next = { ...existing, enabled: !existing.enabled };
    this.putBreakpoint(nodeId, next);
    return { ...next };
  }

  updateBreakpointCondition(nodeId: string, condition: string): Breakpoint | undefined {
    const existing = this.breakpoints.get(nodeId);
    if (!existing) return undefined;
    const next = { ...existing, condition };
    this.putBreakpoint(nodeId, next);
    return { ...next };
  }

  getBreakpoint(nodeId: string): Breakpoint | undefined {
    const breakpoint = this.breakpoints.get(nodeId);
    return breakpoint ? { ...breakpoint } : undefined;
  }

  getAllBreakpoints(): Breakpoint[] {
    return [...this.breakpoints.values()].map((breakpoint) => ({ ...breakpoint }));
  }

  clearAllBreakpoints(): void {
    this.breakpointsRecord.set(new Map());
  }

  // ---- configuration, import and export ----

  getConfig(): DebuggerConfig {
    return { ...this.config };
  }

  updateConfig(fields: Partial<DebuggerConfig>): void {
    this.configRecord.set(readConfig({ ...this.config, ...fields }));
  }

  exportData(): DebuggerExport {
    return {
      breakpoints: this.getAllBreakpoints(),
      config: this.getConfig(),
      executionHistory: this.state.executionHistory.map((step) => ({ ...step })),
    };
  }

  /** Replaces breakpoints and configuration; data of the wrong shape is refused and changes nothing. */
  importData(data: unknown): void {
    if (!isConfigRecord(data)) throw new Error(IMPORT_REFUSED);
    let imported: Map<string, Breakpoint> | null = null;
    if ('breakpoints' in data) {
      if (!Array.isArray(data.breakpoints)) throw new Error(IMPORT_REFUSED);
      imported = new Map();
      for (const item of data.breakpoints) {
        const breakpoint = readBreakpoint(item);
        if (!breakpoint) throw new Error(IMPORT_REFUSED);
        imported.set(breakpoint.nodeId, breakpoint);
      }
    }
    if ('config' in data && !isConfigRecord(data.config)) throw new Error(IMPORT_REFUSED);
    if ('config' in data) this.configRecord.set(readConfig(data.config));
    this.breakpointsRecord.set(imported ?? new Map(this.breakpoints));
  }

  // ---- debug state ----

  getDebugState(): DebugState {
    return copyDebugState(this.state);
  }

  /** Back to the empty state; a run still waiting at a breakpoint is let go, not left hanging. */
  resetDebugState(): void {
    const released = this.waiting;
    this.waiting = [];
    this.state = initialDebugState();
    this.tellState();
    released.forEach((pause) => pause.release());
  }

  // ---- run side ----

  shouldBreakAtNode(nodeId: string, context: Record<string, unknown>): boolean {
    const breakpoint = this.breakpoints.get(nodeId);
    if (!breakpoint || !breakpoint.enabled) return false;
    if (breakpoint.condition) {
      try {
        if (!conditionHolds(breakpoint.condition, context)) return false;
      } catch (error) {
        // A condition that cannot be read or evaluated stops the run rather than letting it pass unseen.
        console.error(CONDITION_FAILED, error instanceof ConditionError ? error.message : error);
      }
    }
    this.putBreakpoint(nodeId, { ...breakpoint, hitCount: breakpoint.hitCount + 1 });
    return true;
  }

  pauseAtNode(nodeId: string, node: KindedRecord | null | undefined, inputs: Record<string, unknown>): Promise<void> {
    const timestamp = this.now().toISOString();
    const nodeType = nodeKind(node);
    const inputCopy = copyRecord(inputs);
    this.state.isPaused = true;
    this.state.currentNodeId = nodeId;
    this.state.pausedAt = timestamp;
    this.state.callStack.push({ id: generateId(), nodeId, nodeType, timestamp, inputs: inputCopy });
    this.state.variables = copyRecord(inputs);
    this.appendStep({ id: generateId(), nodeId, nodeType, timestamp, status: 'executing', inputs: copyRecord(inputs) });
    const released = new Promise<void>((resolve) => {
      this.waiting.push({ nodeId, pausedAt: timestamp, release: resolve });
    });
    this.tellState();
    const copy = copyDebugState(this.state);
    this.pauseListeners.forEach((listener) => listener(nodeId, copy));
    return released;
  }

  addExecutionStep(
    nodeId: string,
    node: KindedRecord | null | undefined,
    status: ExecutionStepStatus,
    inputs: Record<string, unknown>,
    outputs?: Record<string, unknown>,
    error?: string,
  ): void {
    const step: ExecutionStep = { id: generateId(), nodeId, nodeType: nodeKind(node), timestamp: this.now().toISOString(), status, inputs: copyRecord(inputs) };
    if (outputs !== undefined) step.outputs = copyRecord(outputs);
    if (error !== undefined) step.error = error;
    this.appendStep(step);
    this.tellState();
  }

  private appendStep(step: ExecutionStep): void {
    const history = this.state.executionHistory;
    history.push(step);
    const { preserveHistory, maxHistoryLength } = this.config;
    if (preserveHistory && history.length > maxHistoryLength) history.splice(0, history.length - maxHistoryLength);
  }

  private newestStepOf(nodeId: string): ExecutionStep | undefined {
    return this.state.executionHistory.findLast((step) => step.nodeId === nodeId);
  }

  completeNodeExecution(nodeId: string, outputs: Record<string, unknown>): void {
    const step = this.newestStepOf(nodeId);
    if (step) {
      step.status = 'completed';
      step.outputs = copyRecord(outputs);
    }
    const frame = this.state.callStack.at(-1);
    if (frame && frame.nodeId === nodeId) frame.outputs = copyRecord(outputs);
    this.tellState();
  }

  failNodeExecution(nodeId: string, error: string): void {
    const step = this.newestStepOf(nodeId);
    if (step) {
      step.status = 'failed';
      step.error = error;
    }
    this.tellState();
  }

  // ---- resuming ----

  private resume(): void {
    const pause = this.waiting.shift();
    if (!pause) return;
    const next = this.waiting[0];
    this.state.isPaused = next !== undefined;
    this.state.currentNodeId = next?.nodeId ?? null;
    this.state.pausedAt = next?.pausedAt ?? null;
    this.tellState();
    pause.release();
  }

  continue(): void {
    this.resume();
  }

  stepOver(): void {
    this.resume();
  }

  stepInto(): void {
    this.resume();
  }

  stepOut(): void {
    this.resume();
  }

  destroy(): void {
    this.breakpointsRecord.dropSubscribers();
    this.stateListeners.clear();
    this.pauseListeners.clear();
    const released = this.waiting;
    this.waiting = [];
    released.forEach((pause) => pause.release());
  }
}
