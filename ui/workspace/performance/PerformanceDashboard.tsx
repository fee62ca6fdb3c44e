// The modal "性能监控中心": live samples, alerts and tasks; runs and benchmarks.
import { Activity, Download } from 'lucide-react';
import { useState } from 'react';
import { OrangeModal, TabBar } from '../OrangeModal';
import { askConfirmation } from '../../base/nativeDialogs';
import { downloadText } from '../settings/dialog/settingsFile';
import { OverviewTab } from './OverviewTab';
import { PerformanceMonitor } from './PerformanceMonitor';
import {
  BENCHMARK_DESCRIPTION_PROMPT,
  BENCHMARK_NAME_PROMPT,
  CLEAR_ALERTS_QUESTION,
  DASHBOARD_TITLE,
  EXPORT_REPORT,
  MONITORING,
  MONITOR_PAUSED,
  PAUSE_MONITORING,
  START_MONITORING,
} from './performanceTexts';
import { AlertsTab, BenchmarksTab, TasksTab, WorkflowsTab } from './RecordTabs';
import { reportFileName, reportJson } from './reportExport';
import { usePerformanceFollow } from './usePerformanceFollow';

type TabId = 'overview' | 'workflows' | 'alerts' | 'benchmarks' | 'tasks';

export interface PerformanceDashboardProps {
  isOpen: boolean;
  onClose(): void;
  monitor?: PerformanceMonitor;
  confirm?: (question: string) => Promise<boolean>;
  ask?: (question: string) => string | null;
  download?: (text: string, fileName: string) => void;
}

export function PerformanceDashboard({
  isOpen,
  onClose,
  monitor = PerformanceMonitor.getInstance(),
  confirm = askConfirmation,
  ask = (question) => window.prompt(question),
  download = downloadText,
}: PerformanceDashboardProps) {
  const [tab, setTab] = useState<TabId>('overview');
  const view = usePerformanceFollow(isOpen, monitor);
  if (!isOpen) return null;

  const openAlerts = view.alerts.filter((alert) => !alert.acknowledged).length;
  const tabs = [
    { id: 'overview' as const, label: '概览' },
    { id: 'workflows' as const, label: '工作流' },
    { id: 'alerts' as const, label: `告警 (${openAlerts})` },
    { id: 'benchmarks' as const, label: `基准 (${view.benchmarks.length})` },
    { id: 'tasks' as const, label: `后台任务 (${view.tasks.length})` },
  ];
  const acknowledge = (id: string) => monitor.acknowledgeAlert(id);
  const clearAlerts = async () => {
    if (await confirm(CLEAR_ALERTS_QUESTION)) monitor.clearAlerts();
  };
  const createBenchmark = () => {
    const name = ask(BENCHMARK_NAME_PROMPT);
    if (!name) return;
    const description = ask(BENCHMARK_DESCRIPTION_PROMPT) ?? '';
    monitor.createBenchmark(name, description);
    view.rereadBenchmarks();
  };
  const status = (
    <span className={`flex items-center gap-1.5 ${view.enabled ? 'text-green-400' : 'text-[#A1A1AA]'}`}>
      <span className={`h-2 w-2 rounded-full ${view.enabled ? 'animate-pulse bg-green-400' : 'bg-[#71717A]'}`} />
      {view.enabled ? MONITORING : MONITOR_PAUSED}
    </span>
  );

  return (
    <OrangeModal
      testId="performance-dashboard"
      title={DASHBOARD_TITLE}
      icon={<Activity size={20} />}
      maxWidth={1152}
      status={status}
      onClose={onClose}
      actions={
        <>
          <button type="button" onClick={view.toggleEnabled} className="rounded-lg bg-white/10 px-3 py-1.5 text-xs hover:bg-white/20">
            {view.enabled ? PAUSE_MONITORING : START_MONITORING}
          </button>
          <button
            type="button"
            onClick={() => download(reportJson(monitor.generateReport()), reportFileName())}
            className="flex items-center gap-1 rounded-lg bg-[#FF6B00] px-3 py-1.5 text-xs text-white hover:bg-[#FF7A1A]"
          >
            <Download size={12} />
            {EXPORT_REPORT}
          </button>
        </>
      }
    >
      <TabBar<TabId> tabs={tabs} active={tab} onSelect={setTab} />
      <div className="min-h-0 flex-1 overflow-y-auto px-6 py-4" role="tabpanel">
        {tab === 'overview' && <OverviewTab latest={view.latest} alerts={view.alerts} onAcknowledge={acknowledge} />}
        {tab === 'workflows' && <WorkflowsTab executions={view.executions} />}
        {tab === 'alerts' && <AlertsTab alerts={view.alerts} onAcknowledge={acknowledge} onAcknowledgeAll={() => monitor.acknowledgeAllAlerts()} onClear={() => void clearAlerts()} />}
        {tab === 'benchmarks' && <BenchmarksTab benchmarks={view.benchmarks} onCreate={createBenchmark} />}
        {tab === 'tasks' && <TasksTab tasks={view.tasks} />}
      </div>
    </OrangeModal>
  );
}
