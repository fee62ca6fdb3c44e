// The modal "工作流调试器": run controls, the paused node, and four tabs.
import { Bug, CornerDownRight, CornerUpLeft, Pause, Play, RotateCcw, Square, StepForward } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { OrangeModal, TabBar, formatClock } from '../OrangeModal';
import { askConfirmation } from '../../base/nativeDialogs';
import { BreakpointsTab } from './BreakpointsTab';
import {
  CONTINUE,
  CURRENT_NODE,
  DEBUGGER_TITLE,
  PAUSED_AT,
  RESET_TITLE,
  STATUS_PAUSED,
  STATUS_READY,
  STEP_INTO,
  STEP_OUT,
  STEP_OVER,
  STOP_TITLE,
  WAITING,
} from './debuggerTexts';
import { CallStackTab, HistoryTab, VariablesTab } from './RunTabs';
import { useDebuggerFollow } from './useDebugger';
import { useNodeNames } from './useNodeNames';
import { WorkflowDebugger } from './WorkflowDebugger';

type TabId = 'breakpoints' | 'callStack' | 'variables' | 'history';

export interface DebuggerPanelProps {
  isOpen: boolean;
  onClose(): void;
  /** The yes/no question before clearing; the native one by default. */
  confirm?: (question: string) => Promise<boolean>;
  service?: WorkflowDebugger;
}

function StepButton({ title, disabled, onClick, children }: { title: string; disabled: boolean; onClick(): void; children: ReactNode }) {
  return (
    <button type="button" title={title} aria-label={title} disabled={disabled} onClick={onClick} className="rounded-lg p-2 text-[#D4D4D8] hover:bg-white/10 disabled:opacity-30 disabled:hover:bg-transparent">
      {children}
    </button>
  );
}

export function DebuggerPanel({ isOpen, onClose, confirm = askConfirmation, service = WorkflowDebugger.getInstance() }: DebuggerPanelProps) {
  // The tab outlives closing; everything that follows the service or the canvas lives only while open.
  const [tab, setTab] = useState<TabId>('breakpoints');
  if (!isOpen) return null;
  return <OpenDebuggerPanel tab={tab} setTab={setTab} onClose={onClose} confirm={confirm} service={service} />;
}

interface OpenPanelProps {
  tab: TabId;
  setTab(tab: TabId): void;
  onClose(): void;
  confirm(question: string): Promise<boolean>;
  service: WorkflowDebugger;
}

function OpenDebuggerPanel({ tab, setTab, onClose, confirm, service }: OpenPanelProps) {
  const { breakpoints, state } = useDebuggerFollow(true, service);
  const { nodes, nameOf } = useNodeNames();

  const paused = state.isPaused;
  const status = paused ? (
    <span className="flex items-center gap-1 text-yellow-400">
      <Pause size={12} />
      {STATUS_PAUSED}
    </span>
  ) : (
    <span className="flex items-center gap-1 text-green-400">
      <Play size={12} />
      {STATUS_READY}
    </span>
  );
  const tabs = [
    { id: 'breakpoints' as const, label: `断点 (${breakpoints.length})` },
    { id: 'callStack' as const, label: `调用栈 (${state.callStack.length})` },
    { id: 'variables' as const, label: '变量' },
    { id: 'history' as const, label: `执行历史 (${state.executionHistory.length})` },
  ];

  return (
    <OrangeModal
      testId="debugger-panel"
      title={DEBUGGER_TITLE}
      icon={<Bug size={20} />}
      maxWidth={896}
      status={status}
      onClose={onClose}
      actions={
        <button type="button" title={RESET_TITLE} aria-label={RESET_TITLE} onClick={() => service.resetDebugState()} className="rounded-lg p-2 text-[#A1A1AA] hover:bg-white/10 hover:text-white">
          <RotateCcw size={16} />
        </button>
      }
    >
      <div className="flex items-center gap-2 border-b border-white/10 px-6 py-3">
        <StepButton title={STEP_OUT} disabled={!paused} onClick={() => service.stepOut()}>
          <CornerUpLeft size={16} />
        </StepButton>
        <StepButton title={STEP_INTO} disabled={!paused} onClick={() => service.stepInto()}>
          <CornerDownRight size={16} />
        </StepButton>
        <StepButton title={STEP_OVER} disabled={!paused} onClick={() => service.stepOver()}>
          <StepForward size={16} />
        </StepButton>
        {paused ? (
          <button type="button" onClick={() => service.continue()} className="flex items-center gap-1 rounded-lg bg-green-600 px-3 py-1.5 text-sm text-white hover:bg-green-500">
            <Play size={14} />
            {CONTINUE}
          </button>
        ) : (
          <button type="button" disabled className="flex items-center gap-1 rounded-lg bg-white/10 px-3 py-1.5 text-sm text-[#71717A]">
            <Play size={14} />
            {WAITING}
          </button>
        )}
        <StepButton title={STOP_TITLE} disabled={false} onClick={onClose}>
          <Square size={16} />
        </StepButton>
      </div>
      {state.currentNodeId !== null && (
        <div data-testid="current-node" className="mx-6 mt-3 rounded-lg border border-[#FF6B00]/30 bg-[#FF6B00]/10 px-4 py-2 text-sm">
          <span className="text-[#A1A1AA]">{CURRENT_NODE}</span>
          <span>{nameOf(state.currentNodeId)}</span>
          <span className="ml-1 text-xs text-[#A1A1AA]">({state.currentNodeId.slice(0, 8)}...)</span>
          {state.pausedAt !== null && (
            <span className="ml-4 text-xs text-[#A1A1AA]">
              {PAUSED_AT}
              {formatClock(state.pausedAt)}
            </span>
          )}
        </div>
      )}
      <TabBar<TabId> tabs={tabs} active={tab} onSelect={setTab} />
      <div className="min-h-0 flex-1 overflow-y-auto px-6 py-4" role="tabpanel">
        {tab === 'breakpoints' && <BreakpointsTab breakpoints={breakpoints} nodes={nodes} nameOf={nameOf} confirm={confirm} service={service} />}
        {tab === 'callStack' && <CallStackTab frames={state.callStack} nameOf={nameOf} />}
        {tab === 'variables' && <VariablesTab variables={state.variables} />}
        {tab === 'history' && <HistoryTab steps={state.executionHistory} nameOf={nameOf} />}
      </div>
    </OrangeModal>
  );
}
