// Shape checks and copies for what the debugger reads from storage or an import.
import { defaultDebuggerConfig, type Breakpoint, type DebugState, type DebuggerConfig } from './debuggerTypes';
import { isRecord } from '../../base/plainObject';

/** A checked breakpoint copy, or null when the value is not a breakpoint. */
export function readBreakpoint(value: unknown): Breakpoint | null {
  if (!isRecord(value)) return null;
  const { id, nodeId, enabled, condition, hitCount, createdAt } = value;
  if (typeof id !== 'string' || typeof nodeId !== 'string' || nodeId === '') return null;
  if (typeof enabled !== 'boolean' || typeof createdAt !== 'string') return null;
  if (typeof hitCount !== 'number' || !Number.isFinite(hitCount) || hitCount < 0) return null;
  if (condition !== undefined && typeof condition !== 'string') return null;
  const breakpoint: Breakpoint = { id, nodeId, enabled, hitCount, createdAt };
  if (condition !== undefined) breakpoint.condition = condition;
  return breakpoint;
}

/** The stored breakpoints by node; entries that are not breakpoints are left out. */
export function readBreakpoints(value: unknown): Map<string, Breakpoint> {
  if (!Array.isArray(value)) throw new TypeError('断点记录不是列表');
  const breakpoints = new Map<string, Breakpoint>();
  for (const item of value) {
    const breakpoint = readBreakpoint(item);
    if (breakpoint) breakpoints.set(breakpoint.nodeId, breakpoint);
  }
  return breakpoints;
}

/** The configuration a stored or imported record gives: its valid fields over the defaults. */
export function readConfig(value: unknown): DebuggerConfig {
  const config: DebuggerConfig = { ...defaultDebuggerConfig };
  if (!isRecord(value)) return config;
  for (const key of ['autoStep', 'showVariables', 'showCallStack', 'preserveHistory'] as const) {
    if (typeof value[key] === 'boolean') config[key] = value[key];
  }
  if (typeof value.stepDelay === 'number' && Number.isFinite(value.stepDelay) && value.stepDelay >= 0) config.stepDelay = value.stepDelay;
  if (Number.isInteger(value.maxHistoryLength) && (value.maxHistoryLength as number) > 0) config.maxHistoryLength = value.maxHistoryLength as number;
  return config;
}

export function isConfigRecord(value: unknown): value is Record<string, unknown> {
  return isRecord(value);
}

/** A copy of the inputs as a plain record ("__proto__" stays an ordinary field). */
export function copyRecord(value: unknown): Record<string, unknown> {
  return isRecord(value) ? Object.fromEntries(Object.entries(value)) : {};
}

export function copyDebugState(state: DebugState): DebugState {
  return {
    ...state,
    callStack: state.callStack.map((frame) => ({ ...frame })),
    variables: { ...state.variables },
    executionHistory: state.executionHistory.map((step) => ({ ...step })),
  };
}
