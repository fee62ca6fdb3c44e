// What the dashboard follows: samples, alerts and tasks live while open;
// executions, benchmarks and the enabled flag read when it opens.
import { useCallback, useEffect, useState } from 'react';
import type { BackgroundTask, MetricSample, PerformanceAlert, PerformanceBenchmark, WorkflowExecutionMetrics } from './performanceTypes';
import { PerformanceMonitor } from './PerformanceMonitor';

export function usePerformanceFollow(isOpen: boolean, monitor: PerformanceMonitor) {
  const [latest, setLatest] = useState<MetricSample | null>(null);
  const [alerts, setAlerts] = useState<PerformanceAlert[]>([]);
  const [tasks, setTasks] = useState<BackgroundTask[]>([]);
  const [executions, setExecutions] = useState<WorkflowExecutionMetrics[]>([]);
  const [benchmarks, setBenchmarks] = useState<PerformanceBenchmark[]>([]);
  const [enabled, setEnabled] = useState(true);

  useEffect(() => {
    if (!isOpen) return undefined;
    setExecutions(monitor.getWorkflowExecutions());
    setBenchmarks(monitor.getBenchmarks());
    setEnabled(monitor.getConfig().enabled);
    const stops = [
      monitor.subscribeToMetrics((samples) => setLatest(samples.at(-1) ?? null)),
      monitor.subscribeToAlerts(setAlerts),
      monitor.subscribeToBackgroundTasks(setTasks),
    ];
    return () => stops.forEach((stop) => stop());
  }, [isOpen, monitor]);

  const toggleEnabled = useCallback(() => {
    const next = !monitor.getConfig().enabled;
    monitor.updateConfig({ enabled: next });
    setEnabled(next);
  }, [monitor]);

  const rereadBenchmarks = useCallback(() => setBenchmarks(monitor.getBenchmarks()), [monitor]);

  return { latest, alerts, tasks, executions, benchmarks, enabled, toggleEnabled, rereadBenchmarks };
}
