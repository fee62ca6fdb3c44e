// The side panel "应用测试面板": 21 simulated checks in five suites, run one at
// a time or all in a row. Its state lives only as long as the panel is shown.
import { CheckCircle2, ChevronDown, ChevronRight, Circle, Clock, Cpu, Database, HardDrive, Activity, Play, RotateCcw, Terminal, XCircle, Zap } from 'lucide-react';
import { useEffect, useState, type ComponentType } from 'react';
import { useStore, type StoreApi } from 'zustand';
import { checkCatalogue, type SuiteKey } from './checkCatalogue';
import { createTestRunnerStore, type CheckStatus, type TestCase, type TestRunnerOptions, type TestRunnerState } from './testRunnerStore';

export const PANEL_TITLE = '应用测试面板';
export const PANEL_SUBTITLE = '完整逻辑性测试套件';
export const RUN_ALL = '运行全部';
export const RUNNING = '运行中...';
export const RESET = '重置';
export const LOG_TOGGLE = '测试日志';
export const NO_LOG = '暂无日志输出';
const VIOLET = '#6610F2';

const SUITE_ICONS: Record<SuiteKey, ComponentType<{ size?: number; color?: string }>> = {
  api: Zap,
  generation: Activity,
  task: Cpu,
  storage: HardDrive,
  integration: Database,
};

const CARD_TINT: Record<CheckStatus, string> = {
  passed: 'border-green-500/30 bg-green-500/10',
  failed: 'border-red-500/30 bg-red-500/10',
  running: 'border-blue-500/30 bg-blue-500/10',
  idle: 'border-white/10 bg-white/5',
};

function StatusIcon({ status }: { status: CheckStatus }) {
  switch (status) {
    case 'passed':
      return <CheckCircle2 size={16} className="text-green-400" />;
    case 'failed':
      return <XCircle size={16} className="text-red-400" />;
    case 'running':
      return <Clock size={16} className="animate-spin text-blue-400" />;
    default:
      return <Circle size={16} className="text-[#71717A]" />;
  }
}

function Counter({ label, value, colour }: { label: string; value: number; colour: string }) {
  return (
    <div className="rounded-lg bg-black/20 px-2 py-1.5 text-center" data-testid={`counter-${label}`}>
      <div className={`text-lg font-semibold ${colour}`}>{value}</div>
      <div className="text-[10px] text-[#A1A1AA]">{label}</div>
    </div>
  );
}

function CheckCard({ test, running, onRun }: { test: TestCase; running: boolean; onRun(): void }) {
  return (
    <div data-testid={`check-${test.id}`} data-status={test.status} onClick={onRun} className={`cursor-pointer rounded-lg border p-2.5 ${CARD_TINT[test.status]}`}>
      <div className="flex items-center gap-2">
        <StatusIcon status={test.status} />
        <span className="flex-1 text-sm">{test.name}</span>
        {test.duration !== undefined && <span className="text-xs text-[#A1A1AA]">{test.duration}ms</span>}
        <button
          type="button"
          aria-label={`运行 ${test.name}`}
          disabled={running}
          onClick={(event) => {
            event.stopPropagation();
            onRun();
          }}
          className="rounded p-1 text-[#A1A1AA] hover:bg-white/10 hover:text-white disabled:opacity-30"
        >
          <Play size={12} />
        </button>
      </div>
      <p className="mt-1 pl-6 text-xs text-[#A1A1AA]">{test.description}</p>
      {test.error && <div className="ml-6 mt-2 rounded border border-red-500/30 bg-red-500/10 p-1.5 text-xs text-red-400">{test.error}</div>}
    </div>
  );
}

function logLineClass(line: string): string {
  if (line.includes('✓')) return 'text-green-400';
  if (line.includes('✗')) return 'text-red-400';
  if (line.includes('=====')) return 'font-bold text-yellow-400';
  return 'text-white/70';
}

function PanelBody({ store }: { store: StoreApi<TestRunnerState> }) {
  const tests = useStore(store, (state) => state.tests);
  const running = useStore(store, (state) => state.running);
  const expanded = useStore(store, (state) => state.expanded);
  const logs = useStore(store, (state) => state.logs);
  const logOpen = useStore(store, (state) => state.logOpen);
  const actions = store.getState();
  const count = (status: CheckStatus, of: TestCase[] = tests) => of.filter((test) => test.status === status).length;

  return (
    <aside
      data-testid="test-runner-panel"
      className="fixed bottom-0 left-0 z-40 flex w-96 flex-col border-r text-[#FAFAFA]"
      style={{ top: 56, background: '#1A1A1E', borderColor: '#3D3D42' }}
    >
      <header className="border-b border-[#3D3D42] p-4" style={{ background: `linear-gradient(to right, ${VIOLET}33, transparent)` }}>
        <div className="flex items-center gap-2">
          <Terminal size={18} color={VIOLET} />
          <div>
            <h2 className="text-sm font-semibold">{PANEL_TITLE}</h2>
            <p className="text-xs text-[#A1A1AA]">{PANEL_SUBTITLE}</p>
          </div>
        </div>
        <div className="mt-3 grid grid-cols-4 gap-2">
          <Counter label="总数" value={tests.length} colour="text-white" />
          <Counter label="通过" value={count('passed')} colour="text-green-400" />
          <Counter label="失败" value={count('failed')} colour="text-red-400" />
          <Counter label="运行中" value={count('running')} colour="text-blue-400" />
        </div>
        <div className="mt-3 flex gap-2">
          <button
            type="button"
            disabled={running}
            onClick={() => void actions.runAll()}
            className="flex flex-1 items-center justify-center gap-1.5 rounded-lg py-1.5 text-sm text-white disabled:bg-[#3D3D42] disabled:text-[#A1A1AA]"
            style={running ? undefined : { background: VIOLET }}
          >
            {running ? <Clock size={14} className="animate-spin" /> : <Play size={14} />}
            {running ? RUNNING : RUN_ALL}
          </button>
          <button type="button" title={RESET} aria-label={RESET} disabled={running} onClick={actions.reset} className="rounded-lg bg-white/10 px-3 text-white hover:bg-white/20 disabled:opacity-40">
            <RotateCcw size={14} />
          </button>
        </div>
      </header>
      <div className="min-h-0 flex-1 space-y-2 overflow-y-auto p-3">
        {checkCatalogue.map((suite) => {
          const Icon = SUITE_ICONS[suite.key];
          const ofSuite = tests.filter((test) => test.category === suite.key);
          const open = expanded.includes(suite.key);
          const passed = count('passed', ofSuite);
          const failed = count('failed', ofSuite);
          return (
            <section key={suite.key}>
              <button type="button" aria-expanded={open} onClick={() => actions.toggleSuite(suite.key)} className="flex w-full items-center gap-2 rounded-lg px-2 py-1.5 text-left text-sm hover:bg-white/5">
                {open ? <ChevronDown size={14} /> : <ChevronRight size={14} />}
                <Icon size={14} color={VIOLET} />
                <span className="flex-1">{suite.name}</span>
                {passed > 0 && <span className="text-xs text-green-400">✓{passed}</span>}
                {failed > 0 && <span className="text-xs text-red-400">✗{failed}</span>}
                <span className="text-xs text-[#A1A1AA]">{ofSuite.length}</span>
              </button>
              {open && (
                <div className="mt-1 space-y-1.5 pl-2">
                  {ofSuite.map((test) => (
                    <CheckCard key={test.id} test={test} running={running} onRun={() => void actions.runOne(test.id)} />
                  ))}
                </div>
              )}
            </section>
          );
        })}
      </div>
      <footer className="border-t border-[#3D3D42]">
        <button type="button" aria-expanded={logOpen} onClick={actions.toggleLog} className="flex w-full items-center gap-2 px-4 py-2 text-left text-sm hover:bg-white/5">
          {logOpen ? <ChevronDown size={14} /> : <ChevronRight size={14} />}
          <span className="flex-1">{LOG_TOGGLE}</span>
          <span className="rounded-full px-1.5 text-xs text-white" style={{ background: VIOLET }} data-testid="log-count">
            {logs.length}
          </span>
        </button>
        {logOpen && (
          <div data-testid="test-log" className="h-48 overflow-y-auto p-3 font-mono text-xs" style={{ background: '#0D0D0F' }}>
            {logs.length === 0 ? <p className="text-white/40">{NO_LOG}</p> : logs.map((line, index) => <div key={index} className={logLineClass(line)}>{line}</div>)}
          </div>
        )}
      </footer>
    </aside>
  );
}

/** Shown while mounted; a fresh state each time it is shown. */
export function TestRunnerPanel({ options }: { options?: TestRunnerOptions } = {}) {
  const [store] = useState(() => createTestRunnerStore(options));
  useEffect(() => store.getState().attach(), [store]);
  return <PanelBody store={store} />;
}
