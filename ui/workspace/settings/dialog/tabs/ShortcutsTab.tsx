import { defaultShortcuts } from '../../defaultSettings';
import { ACCENT, Section } from '../../../widgets/controls';
import { actionLabel, formatCombination } from '../shortcutKeys';
import { useShortcutRecorder } from '../useShortcutRecorder';
import type { TabProps } from './tabProps';

export function ShortcutsTab({ settings, update, notify }: TabProps) {
  const { recording, captured, start, stop } = useShortcutRecorder();
  const shortcuts = settings.shortcuts;

  const confirm = () => {
    if (recording !== null && captured.length > 0) {
      update('shortcuts', { ...shortcuts, [recording]: [...captured] });
      notify('快捷键已更新');
    }
    stop();
  };

  const reset = () => {
    stop();
    update('shortcuts', { ...defaultShortcuts });
    notify('快捷键已重置');
  };

  return (
    <div>
      <Section
        title="快捷键配置"
        action={
          <button type="button" onClick={reset} className="rounded-md px-3 py-1 text-xs text-[var(--text-secondary,#E5E5E5)] hover:bg-white/10">
            重置默认
          </button>
        }
      >
        <ul className="divide-y divide-[var(--border-subtle,#2C2C2E)]">
          {Object.keys(shortcuts).map((action) => (
            <li key={action} className="flex items-center justify-between py-2" data-action={action}>
              <span className="text-sm text-[var(--text-primary,#fff)]">{actionLabel(action)}</span>
              {recording === action ? (
                <span className="flex items-center gap-2">
                  <kbd
                    data-testid="shortcut-capture"
                    className="min-w-32 rounded-md border px-3 py-1 text-center font-mono text-sm text-[var(--text-primary,#fff)]"
                    style={{ borderColor: ACCENT }}
                  >
                    {captured.length > 0 ? captured.join(' + ') : '按下快捷键...'}
                  </kbd>
                  <button type="button" onClick={confirm} className="rounded-md px-3 py-1 text-xs text-white" style={{ backgroundColor: ACCENT }}>
                    确认
                  </button>
                  <button type="button" onClick={stop} className="rounded-md px-3 py-1 text-xs text-[var(--text-secondary,#E5E5E5)] hover:bg-white/10">
                    取消
                  </button>
                </span>
              ) : (
                <button
                  type="button"
                  onClick={() => start(action)}
                  className="rounded-md border border-[var(--border,#38383A)] px-3 py-1 font-mono text-sm text-[var(--text-primary,#fff)] hover:bg-white/5"
                >
                  {formatCombination(shortcuts[action])}
                </button>
              )}
            </li>
          ))}
        </ul>
      </Section>
      <p className="text-xs text-[var(--text-tertiary,#B3B3B3)]">按下新的快捷键组合，然后点击"确认"保存，或点击"取消"放弃。</p>
      <p className="mt-1 text-xs text-[var(--text-tertiary,#B3B3B3)]">提示：使用 Ctrl/Shift/Alt + 其他按键来组合快捷键</p>
    </div>
  );
}
