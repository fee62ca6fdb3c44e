import { EnhancedAPIConfig } from '../../apiKeys/EnhancedAPIConfig';
import { Check, Download, RotateCcw, Upload, X } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import type { AllSettings, CategoryName } from '../defaultSettings';
import { Logger } from '../../../base/logger';
import { settingsService } from '../SettingsService';
import { useThemeStore } from '../../theme/themeStore';
import { themeVariables } from '../../theme/themes';
import { ACCENT } from '../../widgets/controls';
import { askConfirmation } from '../../../base/nativeDialogs';
import { chooseFile, downloadText, exportFileName } from './settingsFile';
import { LlmConfigView } from '../../llmConfig/LlmConfigView';
import { isSettingsTabId, settingsTabs, type SettingsTabId } from './tabs';
import { AccountTab } from './tabs/AccountTab';
import { AboutTab } from './tabs/AboutTab';
import { AIGenerationTab } from './tabs/AIGenerationTab';
import { InterfaceTab } from './tabs/InterfaceTab';
import { NotificationsTab } from './tabs/NotificationsTab';
import { PathsTab } from './tabs/PathsTab';
import { PerformanceTab } from './tabs/PerformanceTab';
import { ShortcutsTab } from './tabs/ShortcutsTab';
import type { TabProps } from './tabs/tabProps';

export const MESSAGE_DURATION_MS = 3000;
export const RESTORE_QUESTION = '确定要恢复所有默认设置吗？此操作不可撤销。';

export interface SettingsDialogProps {
  isOpen: boolean;
  onClose: () => void;
  /** Becomes the current tab each time the dialog opens with it; an unknown id is ignored. */
  initialTab?: SettingsTabId | string;
}

function renderTab(tab: SettingsTabId, props: TabProps): ReactNode {
  switch (tab) {
    case 'interface':
      return <InterfaceTab {...props} />;
    case 'performance':
      return <PerformanceTab {...props} />;
    case 'ai-generation':
      return <AIGenerationTab {...props} />;
    case 'api-config':
      return <EnhancedAPIConfig />;
    case 'llm-config':
      return <LlmConfigView />;
    case 'shortcuts':
      return <ShortcutsTab {...props} />;
    case 'paths':
      return <PathsTab {...props} />;
    case 'notifications':
      return <NotificationsTab {...props} />;
    case 'account':
      return <AccountTab {...props} />;
    case 'about':
      return <AboutTab />;
  }
}

/** Stays mounted with the main page; renders nothing while closed and keeps its state. */
export function SettingsDialog({ isOpen, onClose, initialTab }: SettingsDialogProps) {
  const [settings, setSettings] = useState<AllSettings>(() => settingsService.getAllSettings());
  const [tab, setTab] = useState<SettingsTabId>('interface');
  const [message, setMessage] = useState<string | null>(null);
  const messageTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const theme = useThemeStore((state) => state.theme);
  const isSystemDark = useThemeStore((state) => state.isSystemDark);
  // The page's frame keeps its own --text-* values; the dialog follows the chosen theme.
  const themeStyle = useMemo(() => themeVariables(theme, isSystemDark) as CSSProperties, [theme, isSystemDark]);

  // Each opening re-reads the settings and takes the requested tab.
  useEffect(() => {
    if (!isOpen) return;
    setSettings(settingsService.getAllSettings());
    if (initialTab && isSettingsTabId(initialTab)) setTab(initialTab);
  }, [isOpen, initialTab]);

  useEffect(() => () => {
    if (messageTimer.current !== null) clearTimeout(messageTimer.current);
  }, []);

  const notify = useCallback((text: string) => {
    if (messageTimer.current !== null) clearTimeout(messageTimer.current);
    setMessage(text);
    messageTimer.current = setTimeout(() => {
      messageTimer.current = null;
      setMessage(null);
    }, MESSAGE_DURATION_MS);
  }, []);

  const update = useCallback((category: CategoryName, record: Record<string, unknown>) => {
    setSettings((current) => ({ ...current, [category]: record }));
    settingsService.updateAllSettings({ [category]: record });
  }, []);

  const exportAll = () => {
    try {
      downloadText(settingsService.exportSettings(), exportFileName());
      notify('设置已导出');
    } catch (error) {
      Logger.error('导出失败:', error);
    }
  };

  const importAll = async () => {
    let text: string;
    try {
      const file = await chooseFile('.json');
      if (!file) return;
      text = await file.text();
    } catch (error) {
      Logger.error('导入失败:', error);
      return;
    }
    if (settingsService.importSettings(text)) {
      setSettings(settingsService.getAllSettings());
      notify('设置已导入');
    }
  };

  const restoreDefaults = async () => {
    if (!(await askConfirmation(RESTORE_QUESTION))) return;
    settingsService.resetToDefaults();
    setSettings(settingsService.getAllSettings());
    notify('已恢复默认设置');
  };

  const saveAndClose = () => {
    // Writes now, so closing the program right after loses nothing.
    settingsService.flush();
    notify('设置已保存');
    onClose();
  };

  if (!isOpen) return null;

  const current = settingsTabs.find((entry) => entry.id === tab) ?? settingsTabs[0];
  const fillsContent = tab === 'llm-config';

  return (
    <div className="fixed inset-0 z-50 bg-black/60 backdrop-blur-sm" data-testid="settings-dialog" style={themeStyle}>
      <div
        role="dialog"
        aria-modal="true"
        aria-label="系统设置"
        data-tab={tab}
        className="absolute left-1/2 top-[50px] flex -translate-x-1/2 overflow-hidden rounded-xl border border-[var(--border,#38383A)] bg-[var(--surface,#1C1C1E)] shadow-2xl"
        style={{ width: 1000, maxWidth: '95vw', height: 'calc(100vh - 100px)' }}
      >
        <aside className="flex w-64 shrink-0 flex-col border-r border-[var(--border,#38383A)] bg-[var(--background,#000)]/40">
          <div className="px-5 py-5">
            <h2 className="text-lg font-semibold text-[var(--text-primary,#fff)]">系统设置</h2>
            <p className="text-xs text-[var(--text-tertiary,#B3B3B3)]">配置与管理</p>
          </div>
          <nav className="flex-1 space-y-1 overflow-y-auto px-3" role="tablist" aria-orientation="vertical">
            {settingsTabs.map(({ id, label, icon: Icon }) => (
              <button
                key={id}
                type="button"
                role="tab"
                aria-selected={id === tab}
                onClick={() => setTab(id)}
                className="flex w-full items-center gap-3 rounded-lg px-3 py-2 text-left text-sm text-[var(--text-secondary,#E5E5E5)] hover:bg-white/5"
                style={id === tab ? { backgroundColor: ACCENT + '33', color: 'var(--text-primary, #fff)' } : undefined}
              >
                <Icon size={16} />
                {label}
              </button>
            ))}
          </nav>
          <div className="space-y-2 border-t border-[var(--border,#38383A)] p-3">
            <SideButton icon={<Download size={14} />} onClick={exportAll}>
              导出设置
            </SideButton>
            <SideButton icon={<Upload size={14} />} onClick={() => void importAll()}>
              导入设置
            </SideButton>
            <SideButton icon={<RotateCcw size={14} />} onClick={() => void restoreDefaults()} danger>
              恢复默认
            </SideButton>
          </div>
        </aside>

        <section className="flex min-w-0 flex-1 flex-col">
          <header className="flex items-center justify-between border-b border-[var(--border,#38383A)] px-6 py-4">
            <h3 className="text-base font-medium text-[var(--text-primary,#fff)]">{current.label}</h3>
            <button type="button" aria-label="关闭设置" onClick={onClose} className="rounded-md p-1 text-[var(--text-secondary,#E5E5E5)] hover:bg-white/10">
              <X size={18} />
            </button>
          </header>
          <div className={fillsContent ? 'min-h-0 flex-1' : 'min-h-0 flex-1 overflow-y-auto px-6 py-5'} role="tabpanel">
            {renderTab(tab, { settings, update, notify })}
          </div>
          <footer className="flex justify-end gap-3 border-t border-[var(--border,#38383A)] px-6 py-3">
            <button type="button" onClick={onClose} className="rounded-md px-4 py-2 text-sm text-[var(--text-secondary,#E5E5E5)] hover:bg-white/10">
              关闭
            </button>
            <button type="button" onClick={saveAndClose} className="rounded-md px-4 py-2 text-sm text-white" style={{ backgroundColor: ACCENT }}>
              保存并关闭
            </button>
          </footer>
        </section>
      </div>

      {message !== null && (
        <div
          role="status"
          className="fixed bottom-8 left-1/2 z-[60] flex -translate-x-1/2 items-center gap-2 rounded-lg px-4 py-2 text-sm text-white shadow-lg"
          style={{ backgroundColor: '#22c55e' }}
        >
          <Check size={16} />
          {message}
        </div>
      )}
    </div>
  );
}

function SideButton({ icon, onClick, children, danger }: { icon: ReactNode; onClick: () => void; children: ReactNode; danger?: boolean }) {
  return (
    <button
      type="button"
      onClick={onClick}
      className={
        'flex w-full items-center justify-center gap-2 rounded-md border px-3 py-2 text-sm ' +
        (danger ? 'border-red-500/40 text-red-400 hover:bg-red-500/10' : 'border-[var(--border,#38383A)] text-[var(--text-primary,#fff)] hover:bg-white/5')
      }
    >
      {icon}
      {children}
    </button>
  );
}
