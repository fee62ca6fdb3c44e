// The state of one showing of the test panel. A new store is made each time the
// panel is shown and disposed when it is hidden, so nothing outlives hiding it.
import { createStore, type StoreApi } from 'zustand/vanilla';
import { checkCatalogue, type SuiteKey } from './checkCatalogue';
import { realClock, runCheck, type CheckClock, type CheckOutcome } from './runCheck';

export type CheckStatus = 'idle' | 'running' | 'passed' | 'failed';

export interface TestCase {
  id: string;
  name: string;
  description: string;
  category: SuiteKey;
  status: CheckStatus;
  error?: string;
  duration?: number;
}

export interface TestRunnerState {
  tests: TestCase[];
  running: boolean;
  expanded: SuiteKey[];
  logs: string[];
  logOpen: boolean;
  runAll(): Promise<void>;
  runOne(id: string): Promise<void>;
  reset(): void;
  toggleSuite(key: SuiteKey): void;
  toggleLog(): void;
  /** Marks the store as shown; the answer hides it again (see `dispose`). */
  attach(): () => void;
  /** Stops a run in progress from touching this store again. */
  dispose(): void;
}

export const RUN_ALL_START = '===== 开始运行完整测试套件 =====';
export const RESET_LINE = '测试已重置';
export const runAllEnd = (passed: number, failed: number) => `===== 测试完成: ${passed} 通过, ${failed} 失败 =====`;

export function freshTests(): TestCase[] {
  return checkCatalogue.flatMap((suite) => suite.checks.map((check) => ({ ...check, category: suite.key, status: 'idle' as const })));
}

export interface TestRunnerOptions {
  clock?: CheckClock;
  timeOfDay?: () => string;
}

export function createTestRunnerStore(options: TestRunnerOptions = {}): StoreApi<TestRunnerState> {
  const clock = options.clock ?? realClock;
  const timeOfDay = options.timeOfDay ?? (() => new Date().toLocaleTimeString());
  let disposed = false;

  return createStore<TestRunnerState>()((set, get) => {
    const log = (message: string) => {
      if (!disposed) set((state) => ({ logs: [...state.logs, `[${timeOfDay()}] ${message}`] }));
    };
    const setCheck = (id: string, fields: Partial<TestCase>) =>
      set((state) => ({ tests: state.tests.map((test) => (test.id === id ? { ...test, ...fields } : test)) }));
    const settle = (id: string, outcome: CheckOutcome) =>
      setCheck(id, outcome.success ? { status: 'passed', duration: outcome.duration, error: undefined } : { status: 'failed', duration: outcome.duration, error: outcome.error });

    return {
      tests: freshTests(),
      running: false,
      expanded: checkCatalogue.map((suite) => suite.key),
      logs: [],
      logOpen: false,

      async runAll() {
        if (get().running || disposed) return;
        set({ running: true, logs: [] });
        log(RUN_ALL_START);
        let passed = 0;
        let failed = 0;
        for (const { id, name } of get().tests) {
          if (disposed) return;
          setCheck(id, { status: 'running' });
          const outcome = await runCheck(name, clock, log);
          if (disposed) return;
          settle(id, outcome);
          if (outcome.success) passed += 1;
          else failed += 1;
        }
        log(runAllEnd(passed, failed));
        set({ running: false });
      },

      async runOne(id) {
        const test = get().tests.find((candidate) => candidate.id === id);
        if (!test || get().running || disposed) return;
        set({ running: true });
        setCheck(id, { status: 'running' });
        const outcome = await runCheck(test.name, clock, log);
        if (disposed) return;
        settle(id, outcome);
        set({ running: false });
      },

      reset() {
        if (get().running) return;
        set({ tests: freshTests(), logs: [] });
        log(RESET_LINE);
      },

      toggleSuite(key) {
        set((state) => ({ expanded: state.expanded.includes(key) ? state.expanded.filter((open) => open !== key) : [...state.expanded, key] }));
      },

      toggleLog() {
        set((state) => ({ logOpen: !state.logOpen }));
      },

      attach() {
        disposed = false;
        return () => get().dispose();
      },

      dispose() {
        disposed = true;
      },
    };
  });
}
