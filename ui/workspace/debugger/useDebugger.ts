// Views on the debugger service: what the panel follows while open, and the breakpoint count.
import { useEffect, useState } from 'react';
import { initialDebugState, type Breakpoint, type DebugState } from './debuggerTypes';
import { WorkflowDebugger } from './WorkflowDebugger';

export function useDebuggerFollow(isOpen: boolean, service: WorkflowDebugger = WorkflowDebugger.getInstance()) {
  const [breakpoints, setBreakpoints] = useState<Breakpoint[]>([]);
  const [state, setState] = useState<DebugState>(initialDebugState);
  useEffect(() => {
    if (!isOpen) return undefined;
    const stopBreakpoints = service.subscribeToBreakpoints(setBreakpoints);
    const stopState = service.subscribeToDebugState(setState);
    return () => {
      stopBreakpoints();
      stopState();
    };
  }, [isOpen, service]);
  return { breakpoints, state };
}

/** Breakpoints, for the badge on the editor's debugger button. */
export function useBreakpointCount(service: WorkflowDebugger = WorkflowDebugger.getInstance()): number {
  const [count, setCount] = useState(0);
  useEffect(() => service.subscribeToBreakpoints((list) => setCount(list.length)), [service]);
  return count;
}
