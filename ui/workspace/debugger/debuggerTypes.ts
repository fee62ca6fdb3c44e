// Records of the workflow debugger: breakpoints, the debug state and its configuration.

export interface Breakpoint {
  id: string;
  nodeId: string;
  enabled: boolean;
  condition?: string;
  hitCount: number;
  createdAt: string;
}

export interface CallStackFrame {
  id: string;
  nodeId: string;
  nodeType: string;
  timestamp: string;
  inputs: Record<string, unknown>;
  outputs?: Record<string, unknown>;
}

export type ExecutionStepStatus = 'executing' | 'completed' | 'failed';

export interface ExecutionStep {
  id: string;
  nodeId: string;
  nodeType: string;
  timestamp: string;
  status: ExecutionStepStatus;
  inputs: Record<string, unknown>;
  outputs?: Record<string, unknown>;
  error?: string;
}

export interface DebugState {
  isPaused: boolean;
  currentNodeId: string | null;
  pausedAt: string | null;
  callStack: CallStackFrame[];
  variables: Record<string, unknown>;
  executionHistory: ExecutionStep[];
}

export interface DebuggerConfig {
  autoStep: boolean;
  stepDelay: number;
  showVariables: boolean;
  showCallStack: boolean;
  preserveHistory: boolean;
  maxHistoryLength: number;
}

export const defaultDebuggerConfig: Readonly<DebuggerConfig> = {
  autoStep: false,
  stepDelay: 500,
  showVariables: true,
  showCallStack: true,
  preserveHistory: true,
  maxHistoryLength: 100,
};

export function initialDebugState(): DebugState {
  return { isPaused: false, currentNodeId: null, pausedAt: null, callStack: [], variables: {}, executionHistory: [] };
}

export interface DebuggerExport {
  breakpoints: Breakpoint[];
  config: DebuggerConfig;
  executionHistory: ExecutionStep[];
}
