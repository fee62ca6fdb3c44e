import { Sparkles } from 'lucide-react';
import { Section } from '../../../widgets/controls';

export function AboutTab() {
  return (
    <div>
      <div className="mb-6 flex flex-col items-center gap-2 py-6">
        <span className="flex h-16 w-16 items-center justify-center rounded-2xl bg-[#4B21FF] text-white">
          <Sparkles size={32} />
        </span>
        <h3 className="text-lg font-semibold text-[var(--text-primary,#fff)]">Orbiline Studio</h3>
        <p className="text-sm text-[var(--text-tertiary,#B3B3B3)]">版本 1.0.0</p>
      </div>
      <Section title="更新">
        <div className="flex items-center justify-between">
          <div>
            <div className="text-sm text-[var(--text-primary,#fff)]">检查更新</div>
            <div className="text-xs text-[var(--text-tertiary,#B3B3B3)]">当前已是最新版本</div>
          </div>
          <button type="button" className="rounded-md border border-[var(--border,#38383A)] px-3 py-1.5 text-sm text-[var(--text-primary,#fff)]">
            检查更新
          </button>
        </div>
      </Section>
    </div>
  );
}
