// The modal frame of the debugger and the performance dashboard: a dimmed,
// blurred backdrop and a panel whose header icon sits on the orange gradient.
import { X } from 'lucide-react';
import type { ReactNode } from 'react';

export const ORANGE = '#FF6B00';
const GRADIENT = 'linear-gradient(135deg, #FF6B00, #CC5500)';

interface OrangeModalProps {
  title: string;
  icon: ReactNode;
  maxWidth: number;
  status: ReactNode;
  actions?: ReactNode;
  onClose(): void;
  children: ReactNode;
  testId: string;
}

export function OrangeModal({ title, icon, maxWidth, status, actions, onClose, children, testId }: OrangeModalProps) {
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/60 p-4 backdrop-blur-sm" data-testid={testId}>
      <div
        role="dialog"
        aria-modal="true"
        aria-label={title}
        className="flex w-full flex-col overflow-hidden rounded-2xl border border-white/10 bg-[#1A1A1D] text-[#FAFAFA] shadow-2xl"
        style={{ maxWidth, maxHeight: '85vh' }}
      >
        <header className="flex items-center justify-between border-b border-white/10 px-6 py-4">
          <div className="flex items-center gap-3">
            <div className="flex h-10 w-10 items-center justify-center rounded-xl text-white" style={{ background: GRADIENT }}>
              {icon}
            </div>
            <div>
              <h2 className="text-lg font-semibold">{title}</h2>
              <div className="text-xs">{status}</div>
            </div>
          </div>
          <div className="flex items-center gap-2">
            {actions}
            <button type="button" aria-label="关闭" onClick={onClose} className="rounded-lg p-2 text-[#A1A1AA] hover:bg-white/10 hover:text-white">
              <X size={18} />
            </button>
          </div>
        </header>
        {children}
      </div>
    </div>
  );
}

export interface TabEntry<T extends string> {
  id: T;
  label: string;
}

export function TabBar<T extends string>({ tabs, active, onSelect }: { tabs: readonly TabEntry<T>[]; active: T; onSelect(id: T): void }) {
  return (
    <div role="tablist" className="flex gap-1 border-b border-white/10 px-6">
      {tabs.map((tab) => (
        <button
          key={tab.id}
          type="button"
          role="tab"
          aria-selected={tab.id === active}
          onClick={() => onSelect(tab.id)}
          className={`border-b-2 px-4 py-3 text-sm ${tab.id === active ? 'border-[#FF6B00] text-[#FF6B00]' : 'border-transparent text-[#A1A1AA] hover:text-white'}`}
        >
          {tab.label}
        </button>
      ))}
    </div>
  );
}

/** Times in the panels: zh-CN, two-digit hour, minute and second. */
export function formatClock(iso: string): string {
  return new Date(iso).toLocaleTimeString('zh-CN', { hour: '2-digit', minute: '2-digit', second: '2-digit' });
}
