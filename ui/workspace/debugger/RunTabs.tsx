// The call stack, variables and history tabs of the debugger panel.
import { Activity, AlertCircle, CheckCircle2 } from 'lucide-react';
import { formatClock } from '../OrangeModal';
import type { CallStackFrame, ExecutionStep } from './debuggerTypes';
import { INPUTS, NO_CALL_STACK, NO_HISTORY, NO_VARIABLES, OUTPUTS, STEP_BADGES } from './debuggerTexts';
import { formatValue } from './formatValue';
import { ValueBlock } from './ValueBlock';

const Empty = ({ text }: { text: string }) => <p className="py-10 text-center text-sm text-[#A1A1AA]">{text}</p>;

export function CallStackTab({ frames, nameOf }: { frames: CallStackFrame[]; nameOf(id: string): string }) {
  if (frames.length === 0) return <Empty text={NO_CALL_STACK} />;
  return (
    <ol className="space-y-2">
      {frames.map((frame, index) => (
        <li key={frame.id} data-testid="call-stack-frame" className="rounded-lg border border-white/10 bg-white/5 p-3">
          <div className="flex items-center gap-2 text-sm">
            <span className="flex h-5 min-w-5 items-center justify-center rounded bg-[#FF6B00]/20 px-1 text-xs text-[#FF6B00]">{frames.length - index}</span>
            <span className="flex-1 truncate">{nameOf(frame.nodeId)}</span>
            <span className="text-xs text-[#A1A1AA]">{formatClock(frame.timestamp)}</span>
          </div>
          <ValueBlock label={INPUTS} value={frame.inputs} />
          {frame.outputs !== undefined && <ValueBlock label={OUTPUTS} value={frame.outputs} tone="output" />}
        </li>
      ))}
    </ol>
  );
}

export function VariablesTab({ variables }: { variables: Record<string, unknown> }) {
  const entries = Object.entries(variables);
  if (entries.length === 0) return <Empty text={NO_VARIABLES} />;
  return (
    <dl className="space-y-2">
      {entries.map(([name, value]) => (
        <div key={name} className="rounded-lg border border-white/10 bg-white/5 p-3">
          <dt className="font-mono text-sm text-[#FF6B00]">{name}</dt>
          <dd>
            <pre className="mt-1 max-h-40 overflow-auto whitespace-pre-wrap break-all text-xs text-[#D4D4D8]">{formatValue(value)}</pre>
          </dd>
        </div>
      ))}
    </dl>
  );
}

const STEP_LOOK = {
  completed: { text: STEP_BADGES.completed, className: 'bg-green-500/15 text-green-400', Icon: CheckCircle2 },
  failed: { text: STEP_BADGES.failed, className: 'bg-red-500/15 text-red-400', Icon: AlertCircle },
  executing: { text: STEP_BADGES.executing, className: 'bg-yellow-500/15 text-yellow-400', Icon: Activity },
} as const;

export function HistoryTab({ steps, nameOf }: { steps: ExecutionStep[]; nameOf(id: string): string }) {
  if (steps.length === 0) return <Empty text={NO_HISTORY} />;
  return (
    <ol className="space-y-2">
      {steps.map((step) => {
        const look = STEP_LOOK[step.status] ?? STEP_LOOK.executing;
        return (
          <li key={step.id} data-testid="history-step" className="rounded-lg border border-white/10 bg-white/5 p-3">
            <div className="flex items-center gap-2 text-sm">
              <look.Icon size={14} className={look.className.split(' ')[1]} />
              <span className={`rounded px-1.5 py-0.5 text-xs ${look.className}`}>{look.text}</span>
              <span className="flex-1 truncate">{nameOf(step.nodeId)}</span>
              <span className="text-xs text-[#A1A1AA]">{formatClock(step.timestamp)}</span>
            </div>
            {step.error && <div className="mt-2 rounded border border-red-500/30 bg-red-500/10 p-2 text-xs text-red-400">{step.error}</div>}
            <ValueBlock label={INPUTS} value={step.inputs} />
            {step.outputs !== undefined && <ValueBlock label={OUTPUTS} value={step.outputs} tone="output" />}
          </li>
        );
      })}
    </ol>
  );
}
