// The dashboard's workflow, alert, benchmark and background-task tabs.
import { Award } from 'lucide-react';
import { formatClock } from '../OrangeModal';
import { AlertCard } from './AlertCard';
import { Bar } from './Bar';
import { formatDuration } from './formats';
import type { BackgroundTask, PerformanceAlert, PerformanceBenchmark, WorkflowExecutionMetrics } from './performanceTypes';
import {
  ALERT_RECORDS,
  ALL_READ,
  BACKGROUND_TASKS,
  BASELINE,
  BENCHMARKS,
  CLEAR_ALL,
  CREATE_BENCHMARK,
  NO_ALERTS,
  NO_BENCHMARKS,
  NO_BENCHMARKS_HINT,
  NO_RUNS,
  NO_TASKS,
  PRIORITY_LOOK,
  RUN_RECORDS,
  SYSTEM_OK,
  runStatusText,
  taskStatusText,
  taskTypeText,
} from './performanceTexts';

const Empty = ({ title, hint }: { title: string; hint?: string }) => (
  <div className="py-10 text-center text-sm text-[#A1A1AA]">
    <p>{title}</p>
    {hint && <p className="mt-1 text-xs">{hint}</p>}
  </div>
);

const STATUS_TONE: Record<string, string> = {
  completed: 'bg-green-500/15 text-green-400',
  running: 'bg-blue-500/15 text-blue-400',
  failed: 'bg-red-500/15 text-red-400',
};
const tone = (status: string) => (Object.prototype.hasOwnProperty.call(STATUS_TONE, status) ? STATUS_TONE[status] : 'bg-white/10 text-[#A1A1AA]');

export function WorkflowsTab({ executions }: { executions: WorkflowExecutionMetrics[] }) {
  return (
    <div>
      <div className="mb-3 flex items-center justify-between">
        <h3 className="text-sm font-medium">{RUN_RECORDS}</h3>
        <span className="text-xs text-[#A1A1AA]">共 {executions.length} 条</span>
      </div>
      {executions.length === 0 ? (
        <Empty title={NO_RUNS} />
      ) : (
        <ul className="space-y-2">
          {executions.map((execution) => (
            <li key={execution.executionId} data-testid="execution-row" className="flex items-center gap-3 rounded-lg border border-white/10 bg-white/5 p-3 text-sm">
              <span className={`rounded px-2 py-0.5 text-xs ${tone(execution.status)}`}>{runStatusText(execution.status)}</span>
              <div className="min-w-0 flex-1">
                <div>执行 #{execution.executionId.slice(0, 8)}</div>
                <div className="text-xs text-[#A1A1AA]">开始于 {formatClock(execution.startTime)}</div>
              </div>
              {execution.totalDurationMs !== undefined && (
                <div className="text-right">
                  <div>{formatDuration(execution.totalDurationMs)}</div>
                  <div className="text-xs text-[#A1A1AA]">总耗时</div>
                </div>
              )}
              <div className="text-right text-xs">
                <div>
                  {execution.completedNodes}/{execution.totalNodes} 节点完成
                </div>
                {execution.failedNodes > 0 && <div className="text-red-400">{execution.failedNodes} 节点失败</div>}
              </div>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

interface AlertsTabProps {
  alerts: PerformanceAlert[];
  onAcknowledge(id: string): void;
  onAcknowledgeAll(): void;
  onClear(): void;
}

export function AlertsTab({ alerts, onAcknowledge, onAcknowledgeAll, onClear }: AlertsTabProps) {
  return (
    <div>
      <div className="mb-3 flex items-center justify-between">
        <h3 className="text-sm font-medium">{ALERT_RECORDS}</h3>
        {alerts.length > 0 && (
          <div className="flex gap-2">
            <button type="button" onClick={onAcknowledgeAll} className="rounded px-2 py-1 text-xs text-[#FF6B00] hover:bg-[#FF6B00]/10">
              {ALL_READ}
            </button>
            <button type="button" onClick={onClear} className="rounded px-2 py-1 text-xs text-red-400 hover:bg-red-500/10">
              {CLEAR_ALL}
            </button>
          </div>
        )}
      </div>
      {alerts.length === 0 ? (
        <Empty title={NO_ALERTS} hint={SYSTEM_OK} />
      ) : (
        <div className="space-y-2">
          {alerts.map((alert) => (
            <AlertCard key={alert.id} alert={alert} onAcknowledge={onAcknowledge} />
          ))}
        </div>
      )}
    </div>
  );
}

function Figure({ label, value }: { label: string; value: string }) {
  return (
    <div>
      <div className="text-xs text-[#A1A1AA]">{label}</div>
      <div className="text-sm">{value}</div>
    </div>
  );
}

export function BenchmarksTab({ benchmarks, onCreate }: { benchmarks: PerformanceBenchmark[]; onCreate(): void }) {
  return (
    <div>
      <div className="mb-3 flex items-center justify-between">
        <h3 className="text-sm font-medium">{BENCHMARKS}</h3>
        <button type="button" onClick={onCreate} className="rounded-lg bg-[#FF6B00] px-3 py-1.5 text-xs text-white hover:bg-[#FF7A1A]">
          {CREATE_BENCHMARK}
        </button>
      </div>
      {benchmarks.length === 0 ? (
        <Empty title={NO_BENCHMARKS} hint={NO_BENCHMARKS_HINT} />
      ) : (
        <ul className="space-y-2">
          {benchmarks.map((benchmark) => (
            <li key={benchmark.benchmarkId} data-testid="benchmark-row" className="flex gap-3 rounded-lg border border-white/10 bg-white/5 p-3">
              <div className={`flex h-9 w-9 shrink-0 items-center justify-center rounded-lg ${benchmark.baseline ? 'bg-[#FF6B00] text-white' : 'bg-white/10 text-[#A1A1AA]'}`}>
                <Award size={16} />
              </div>
              <div className="min-w-0 flex-1">
                <div className="flex items-center gap-2 text-sm">
                  {benchmark.name}
                  {benchmark.baseline && <span className="rounded bg-[#FF6B00]/20 px-1.5 text-xs text-[#FF6B00]">{BASELINE}</span>}
                </div>
                {benchmark.description && <div className="text-xs text-[#A1A1AA]">{benchmark.description}</div>}
                <div className="text-xs text-[#71717A]">{formatClock(benchmark.createdAt)}</div>
                <div className="mt-2 grid grid-cols-3 gap-3">
                  <Figure label="平均工作流耗时" value={formatDuration(benchmark.metrics.averageWorkflowDurationMs)} />
                  <Figure label="平均节点耗时" value={formatDuration(benchmark.metrics.averageNodeDurationMs)} />
                  <Figure label="峰值内存" value={`${benchmark.metrics.memoryPeakMB.toFixed(0)} MB`} />
                </div>
              </div>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

export function TasksTab({ tasks }: { tasks: BackgroundTask[] }) {
  const running = tasks.filter((task) => task.status === 'running').length;
  return (
    <div>
      <div className="mb-3 flex items-center justify-between">
        <h3 className="text-sm font-medium">{BACKGROUND_TASKS}</h3>
        <span className="text-xs text-[#A1A1AA]">{running} 运行中</span>
      </div>
      {tasks.length === 0 ? (
        <Empty title={NO_TASKS} />
      ) : (
        <ul className="space-y-2">
          {tasks.map((task) => {
            const priority = PRIORITY_LOOK[task.priority] ?? PRIORITY_LOOK.normal;
            return (
              <li key={task.taskId} data-testid="task-row" className="rounded-lg border border-white/10 bg-white/5 p-3 text-sm">
                <div className="flex items-center gap-2">
                  <span className={`rounded px-2 py-0.5 text-xs ${tone(task.status)}`}>{taskStatusText(task.status)}</span>
                  <span className={`text-xs ${priority.className}`}>[{priority.text}]</span>
                  <span className="flex-1">{taskTypeText(task.type)}</span>
                  {task.status === 'running' && <span className="text-xs">{task.progress.toFixed(0)}%</span>}
                </div>
                <div className="mt-1 text-xs text-[#A1A1AA]">创建于 {formatClock(task.createdAt)}</div>
                {(task.status === 'running' || task.status === 'queued') && (
                  <div className="mt-2">
                    <Bar value={task.progress} maximum={100} colour="#3B82F6" />
                  </div>
                )}
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
