import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  BREAKPOINTS_STORAGE_KEY,
  CONDITION_FAILED,
  CONFIG_STORAGE_KEY,
  IMPORT_REFUSED,
  LOAD_FAILED,
  SAVE_FAILED,
  WorkflowDebugger,
} from './WorkflowDebugger';
import type { DebugState } from './debuggerTypes';

function memoryStorage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  return {
    items,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
  };
}

function makeDebugger(initial: Record<string, string> = {}) {
  const storage = memoryStorage(initial);
  const service = new WorkflowDebugger({ storage: () => storage });
  return { service, storage };
}

const node = { id: 'n1', type: 'generic', data: { type: 'imageGen', label: 'Image' } };

afterEach(() => {
  vi.restoreAllMocks();
});

describe('breakpoints', () => {
  it('adding to a disabled breakpoint enables it and keeps the count and the id', () => {
    const breakpoint = { id: 'b1', nodeId: 'n1', enabled: false, hitCount: 3, createdAt: '2026-01-01T00:00:00.000Z' };
    const { service } = makeDebugger({ [BREAKPOINTS_STORAGE_KEY]: JSON.stringify([breakpoint]) });
    expect(service.addBreakpoint('n1', 'count > 1')).toEqual({ ...breakpoint, enabled: true, condition: 'count > 1' });
    expect(service.addBreakpoint('n1')).toMatchObject({ condition: 'count > 1' });
  });

  it('toggle creates an enabled breakpoint where there is none, then flips it', () => {
    const { service, storage } = makeDebugger();
    expect(service.toggleBreakpoint('n1')).toMatchObject({ nodeId: 'n1', enabled: true, hitCount: 0 });
    expect(service.toggleBreakpoint('n1').enabled).toBe(false);
    expect(JSON.parse(storage.items.get(BREAKPOINTS_STORAGE_KEY)!)).toMatchObject([{ nodeId: 'n1', enabled: false }]);
  });

  it('tells subscribers at once and after each change; removing nothing tells nothing', () => {
    const { service } = makeDebugger();
    const seen: number[] = [];
    const stop = service.subscribeToBreakpoints((list) => seen.push(list.length));
    service.addBreakpoint('a');
    service.addBreakpoint('b');
    expect(service.removeBreakpoint('missing')).toBe(false);
    expect(service.removeBreakpoint('a')).toBe(true);
    service.clearAllBreakpoints();
    stop();
    service.addBreakpoint('c');
    expect(seen).toEqual([0, 1, 2, 1, 0]);
  });

  it('keeps insertion order and survives a restart with its configuration', () => {
    const { service, storage } = makeDebugger();
    service.addBreakpoint('z');
    service.addBreakpoint('a', 'x == 1');
    service.updateConfig({ maxHistoryLength: 5, preserveHistory: false });
    const restarted = new WorkflowDebugger({ storage: () => storage });
    expect(restarted.getAllBreakpoints().map((b) => b.nodeId)).toEqual(['z', 'a']);
    expect(restarted.getBreakpoint('a')?.condition).toBe('x == 1');
    expect(restarted.getConfig()).toMatchObject({ maxHistoryLength: 5, preserveHistory: false, stepDelay: 500 });
  });

  it('a stored configuration missing fields takes the defaults; a broken one leaves breakpoints read before it', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const breakpoints = JSON.stringify([{ id: 'b', nodeId: 'n1', enabled: true, hitCount: 0, createdAt: 't' }, { nodeId: 5 }]);
    const partial = makeDebugger({ [CONFIG_STORAGE_KEY]: JSON.stringify({ autoStep: true }) }).service;
    expect(partial.getConfig()).toEqual({ autoStep: true, stepDelay: 500, showVariables: true, showCallStack: true, preserveHistory: true, maxHistoryLength: 100 });
    const broken = makeDebugger({ [BREAKPOINTS_STORAGE_KEY]: breakpoints, [CONFIG_STORAGE_KEY]: '{not json' }).service;
    expect(broken.getAllBreakpoints().map((b) => b.nodeId)).toEqual(['n1']);
    expect(error).toHaveBeenCalledWith(LOAD_FAILED, expect.any(SyntaxError));
  });

  it('a failing write is logged and memory is unchanged', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const service = new WorkflowDebugger({
      storage: () => ({
        getItem: () => null,
        setItem: () => {
          throw new Error('full');
        },
      }),
    });
    service.addBreakpoint('n1');
    expect(service.getAllBreakpoints()).toHaveLength(1);
    expect(error).toHaveBeenCalledWith(SAVE_FAILED, expect.any(Error));
  });

  it('import replaces breakpoints and configuration; a wrong shape is refused and changes nothing', () => {
    const { service } = makeDebugger();
    service.addBreakpoint('old');
    expect(() => service.importData({ breakpoints: [{ nodeId: 'x' }] })).toThrow(IMPORT_REFUSED);
    expect(() => service.importData({ config: 'loud' })).toThrow(IMPORT_REFUSED);
    expect(() => service.importData(null)).toThrow(IMPORT_REFUSED);
    expect(service.getAllBreakpoints().map((b) => b.nodeId)).toEqual(['old']);
    const exported = service.exportData();
    service.importData({ breakpoints: [{ id: 'i', nodeId: '__proto__', enabled: true, hitCount: 1, createdAt: 't' }], config: { stepDelay: 10 } });
    expect(service.getAllBreakpoints().map((b) => b.nodeId)).toEqual(['__proto__']);
    expect(service.getConfig().stepDelay).toBe(10);
    service.importData(exported);
    expect(service.getAllBreakpoints().map((b) => b.nodeId)).toEqual(['old']);
  });
});

describe('breaking at a node', () => {
  it.each([
    ['no breakpoint', null, false],
    ['no condition', '', true],
    ['the example condition on a long prompt', 'prompt.length > 100', true],
    ['a condition that does not hold', 'prompt.length > 200', false],
    ['blanks only', '   ', false],
  ])('%s', (_label, condition, expected) => {
    const { service } = makeDebugger();
    if (condition !== null) service.addBreakpoint('n1', condition);
    expect(service.shouldBreakAtNode('n1', { prompt: 'p'.repeat(150) })).toBe(expected);
    expect(service.getBreakpoint('n1')?.hitCount ?? 0).toBe(expected ? 1 : 0);
  });

  it.each([
    ['a field the context lacks', 'missing > 1'],
    ['a function call', 'alert(1)'],
    ['an assignment', 'prompt = 1'],
  ])('%s is logged and hits', (_label, condition) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const alert = vi.fn();
    const { service } = makeDebugger();
    service.addBreakpoint('n1', condition);
    expect(service.shouldBreakAtNode('n1', { prompt: 'p', alert })).toBe(true);
    expect(alert).not.toHaveBeenCalled();
    expect(error).toHaveBeenCalledWith(CONDITION_FAILED, expect.any(String));
  });

  it('a disabled breakpoint does not hit; a hit is saved', () => {
    const { service, storage } = makeDebugger();
    service.addBreakpoint('n1');
    service.toggleBreakpoint('n1');
    expect(service.shouldBreakAtNode('n1', {})).toBe(false);
    service.toggleBreakpoint('n1');
    expect(service.shouldBreakAtNode('n1', {})).toBe(true);
    expect(JSON.parse(storage.items.get(BREAKPOINTS_STORAGE_KEY)!)[0].hitCount).toBe(1);
  });
});

describe('pause and resume', () => {
  const settled = async (promise: Promise<void>) => {
    let done = false;
    void promise.then(() => (done = true));
    await Promise.resolve();
    await Promise.resolve();
    return done;
  };

  it('holds the run until continue and records the frame, variables and step', async () => {
    const { service } = makeDebugger();
    const paused: Array<[string, DebugState]> = [];
    service.subscribeToPause((nodeId, state) => paused.push([nodeId, state]));
    const run = service.pauseAtNode('n1', node, { prompt: 'hi' });
    const state = service.getDebugState();
    expect(state).toMatchObject({ isPaused: true, currentNodeId: 'n1', variables: { prompt: 'hi' } });
    expect(state.pausedAt).not.toBeNull();
    expect(state.callStack).toMatchObject([{ nodeId: 'n1', nodeType: 'imageGen', inputs: { prompt: 'hi' } }]);
    expect(state.executionHistory).toMatchObject([{ nodeId: 'n1', status: 'executing' }]);
    expect(paused.map(([id]) => id)).toEqual(['n1']);
    expect(await settled(run)).toBe(false);
    service.continue();
    expect(await settled(run)).toBe(true);
    expect(service.getDebugState()).toMatchObject({ isPaused: false, currentNodeId: null, pausedAt: null });
    expect(service.getDebugState().callStack).toHaveLength(1);
  });

  it.each(['continue', 'stepOver', 'stepInto', 'stepOut'] as const)('%s resumes; with nobody waiting it does nothing', async (operation) => {
    const { service } = makeDebugger();
    const states: boolean[] = [];
    service.subscribeToDebugState((state) => states.push(state.isPaused));
    service[operation]();
    expect(states).toEqual([false]);
    const run = service.pauseAtNode('n1', node, {});
    service[operation]();
    expect(await settled(run)).toBe(true);
  });

  it('a second pause while one waits queues behind it: released in order, none left hanging', async () => {
    const { service } = makeDebugger();
    const first = service.pauseAtNode('a', node, {});
    const second = service.pauseAtNode('b', node, {});
    service.continue();
    expect(await settled(first)).toBe(true);
    expect(await settled(second)).toBe(false);
    expect(service.getDebugState()).toMatchObject({ isPaused: true, currentNodeId: 'b' });
    service.continue();
    expect(await settled(second)).toBe(true);
    expect(service.getDebugState().isPaused).toBe(false);
  });

  it.each(['resetDebugState', 'destroy'] as const)('%s releases every waiting run', async (operation) => {
    const { service } = makeDebugger();
    const runs = [service.pauseAtNode('a', node, {}), service.pauseAtNode('b', node, {})];
    service[operation]();
    expect(await settled(runs[0])).toBe(true);
    expect(await settled(runs[1])).toBe(true);
    if (operation === 'resetDebugState') expect(service.getDebugState()).toEqual({ isPaused: false, currentNodeId: null, pausedAt: null, callStack: [], variables: {}, executionHistory: [] });
  });
});

describe('execution history', () => {
  it('completion marks only the newest step of the node and gives the newest frame its outputs', () => {
    const { service } = makeDebugger();
    service.addExecutionStep('n1', node, 'executing', { run: 1 });
    void service.pauseAtNode('n1', node, { run: 2 });
    service.completeNodeExecution('n1', { image: 'x' });
    const state = service.getDebugState();
    expect(state.executionHistory.map((step) => step.status)).toEqual(['executing', 'completed']);
    expect(state.callStack[0].outputs).toEqual({ image: 'x' });
    service.failNodeExecution('n1', 'boom');
    expect(service.getDebugState().executionHistory[1]).toMatchObject({ status: 'failed', error: 'boom' });
    service.failNodeExecution('other', 'x');
    expect(service.getDebugState().executionHistory).toHaveLength(2);
  });

  it.each([
    [true, 100, 'step-1'],
    [false, 101, 'step-0'],
  ])('preserveHistory %s keeps %i of 101 steps, the oldest being %s', (preserveHistory, kept, oldest) => {
    const { service } = makeDebugger();
    service.updateConfig({ preserveHistory });
    for (let i = 0; i <= 100; i += 1) service.addExecutionStep(`step-${i}`, node, 'executing', {});
    const history = service.getDebugState().executionHistory;
    expect(history).toHaveLength(kept);
    expect(history[0].nodeId).toBe(oldest);
  });

  it('state subscribers get copies', () => {
    const { service } = makeDebugger();
    let last: DebugState | null = null;
    service.subscribeToDebugState((state) => (last = state));
    service.addExecutionStep('n1', node, 'executing', { a: 1 });
    last!.executionHistory.length = 0;
    expect(service.getDebugState().executionHistory).toHaveLength(1);
  });
});
