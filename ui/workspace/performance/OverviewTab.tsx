import type { ReactNode } from 'react';
import { AlertCard } from './AlertCard';
import { Bar } from './Bar';
import { DEFAULT_MEMORY_TOTAL_MB } from './metricSample';
import type { MetricSample, PerformanceAlert } from './performanceTypes';
import { LATEST_ALERTS, UNHANDLED } from './performanceTexts';

const DEFAULT_DISK_TOTAL_GB = 500;

function Card({ label, value, unit }: { label: string; value: string; unit: string }) {
  return (
    <div className="rounded-xl border border-white/10 bg-white/5 p-4" data-testid="metric-card">
      <div className="text-xs text-[#A1A1AA]">{label}</div>
      <div className="mt-2 text-2xl font-semibold">
        {value}
        <span className="ml-1 text-sm text-[#A1A1AA]">{unit}</span>
      </div>
    </div>
  );
}

function Box({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="rounded-xl border border-white/10 bg-white/5 p-4">
      <h3 className="mb-3 text-sm font-medium">{title}</h3>
      {children}
    </div>
  );
}

function UsedAgainstTotal({ value, used, total, maximum, unit }: { value: number; used: string; total: string; maximum: number; unit: string }) {
  return (
    <div className="space-y-2 text-xs text-[#A1A1AA]">
      <div className="flex justify-between">
        <span>已使用</span>
        <span className="text-white">{used}{unit}</span>
      </div>
      <Bar value={value} maximum={maximum} />
      <div className="flex justify-between">
        <span>总计</span>
        <span className="text-white">{total}{unit}</span>
      </div>
    </div>
  );
}

export function OverviewTab({ latest, alerts, onAcknowledge }: { latest: MetricSample | null; alerts: PerformanceAlert[]; onAcknowledge(id: string): void }) {
  const one = (value: number | undefined) => (latest ? (value ?? 0).toFixed(1) : '0');
  const open = alerts.filter((alert) => !alert.acknowledged);
  const memoryTotal = latest?.memoryTotalMB || DEFAULT_MEMORY_TOTAL_MB;
  const diskTotal = latest?.diskSpaceTotalGB || DEFAULT_DISK_TOTAL_GB;
  return (
    <div className="space-y-4">
      <div className="grid grid-cols-4 gap-3">
        <Card label="CPU 使用率" value={one(latest?.cpuUsage)} unit="%" />
        <Card label="内存使用" value={one(latest?.memoryUsage)} unit="%" />
        <Card label="磁盘读取" value={one(latest?.diskReadMBps)} unit="MB/s" />
        <Card label="网络发送" value={one(latest?.networkTxMBps)} unit="MB/s" />
      </div>
      <div className="grid grid-cols-2 gap-3">
        <Box title="内存详情">
          <UsedAgainstTotal value={latest?.memoryUsedMB ?? 0} used={(latest?.memoryUsedMB ?? 0).toFixed(0)} total={(latest?.memoryTotalMB ?? 0).toFixed(0)} maximum={memoryTotal} unit=" MB" />
        </Box>
        <Box title="磁盘空间">
          <UsedAgainstTotal value={latest?.diskSpaceUsedGB ?? 0} used={String(latest?.diskSpaceUsedGB ?? 0)} total={String(latest?.diskSpaceTotalGB ?? 0)} maximum={diskTotal} unit=" GB" />
        </Box>
      </div>
      {open.length > 0 && (
        <Box title={LATEST_ALERTS}>
          <p className="mb-2 text-xs text-[#A1A1AA]">
            {open.length} {UNHANDLED}
          </p>
          <div className="space-y-2">
            {open.slice(0, 3).map((alert) => (
              <AlertCard key={alert.id} alert={alert} onAcknowledge={onAcknowledge} compact />
            ))}
          </div>
        </Box>
      )}
    </div>
  );
}
