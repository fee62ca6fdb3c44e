import { AlertCircle, AlertTriangle } from 'lucide-react';
import { formatClock } from '../OrangeModal';
import type { PerformanceAlert } from './performanceTypes';
import { ACKNOWLEDGED, MARK_READ } from './performanceTexts';

export function AlertIcon({ alert }: { alert: PerformanceAlert }) {
  const colour = alert.acknowledged ? 'text-[#71717A]' : alert.level === 'critical' ? 'text-red-400' : 'text-yellow-400';
  return alert.level === 'critical' ? <AlertCircle size={16} className={colour} /> : <AlertTriangle size={16} className={colour} />;
}

/** One alert; `compact` is the overview's short form. */
export function AlertCard({ alert, onAcknowledge, compact = false }: { alert: PerformanceAlert; onAcknowledge(id: string): void; compact?: boolean }) {
  const border = alert.acknowledged ? 'border-white/10' : alert.level === 'critical' ? 'border-red-500/50' : 'border-yellow-500/50';
  return (
    <div data-testid="alert-card" data-level={alert.level} className={`flex items-start gap-3 rounded-lg border bg-white/5 p-3 ${border}`} style={{ opacity: alert.acknowledged ? 0.6 : 1 }}>
      <AlertIcon alert={alert} />
      <div className="min-w-0 flex-1 text-sm">
        <div>
          {alert.message}
          {alert.acknowledged && <span className="ml-2 text-xs text-[#A1A1AA]">{ACKNOWLEDGED}</span>}
        </div>
        <div className="mt-1 flex flex-wrap gap-3 text-xs text-[#A1A1AA]">
          {!compact && <span>阈值: {alert.threshold}</span>}
          {!compact && <span>当前值: {alert.value.toFixed(2)}</span>}
          <span>{formatClock(alert.timestamp)}</span>
        </div>
      </div>
      {!alert.acknowledged && (
        <button type="button" onClick={() => onAcknowledge(alert.id)} className="shrink-0 rounded px-2 py-1 text-xs text-[#FF6B00] hover:bg-[#FF6B00]/10">
          {MARK_READ}
        </button>
      )}
    </div>
  );
}
