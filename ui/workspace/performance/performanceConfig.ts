// The monitor's configuration: defaults and the checked read of a stored record.
import type { MetricThreshold, PerformanceConfig } from './performanceTypes';
import { isFiniteNumber, isRecord } from '../../base/plainObject';

export const MIN_INTERVAL_MS = 100;

export function defaultThresholds(): MetricThreshold[] {
  return [
    { metric: 'cpuUsage', warningThreshold: 70, criticalThreshold: 90, enabled: true },
    { metric: 'memoryUsage', warningThreshold: 80, criticalThreshold: 95, enabled: true },
    { metric: 'diskSpaceUsedGB', warningThreshold: 80, criticalThreshold: 95, enabled: true },
    { metric: 'nodeDuration', warningThreshold: 30000, criticalThreshold: 60000, enabled: true },
    { metric: 'workflowDuration', warningThreshold: 300000, criticalThreshold: 600000, enabled: true },
  ];
}

export function defaultPerformanceConfig(): PerformanceConfig {
  return {
    enabled: true,
    sampleIntervalMs: 1000,
    maxMetricsHistory: 3600,
    maxAlerts: 100,
    thresholds: defaultThresholds(),
    autoAlert: true,
    autoSaveReports: true,
    reportIntervalMs: 3600000,
  };
}


function readThreshold(value: unknown): MetricThreshold | null {
  if (!isRecord(value)) return null;
  const { metric, warningThreshold, criticalThreshold, enabled } = value;
  if (typeof metric !== 'string' || !isFiniteNumber(warningThreshold) || !isFiniteNumber(criticalThreshold) || typeof enabled !== 'boolean') return null;
  return { metric, warningThreshold, criticalThreshold, enabled };
}

/** The valid fields of a stored or merged record over the defaults. */
export function readPerformanceConfig(value: unknown): PerformanceConfig {
  const config = defaultPerformanceConfig();
  if (!isRecord(value)) return config;
  for (const key of ['enabled', 'autoAlert', 'autoSaveReports'] as const) {
    if (typeof value[key] === 'boolean') config[key] = value[key];
  }
  for (const key of ['sampleIntervalMs', 'reportIntervalMs'] as const) {
    if (isFiniteNumber(value[key]) && value[key] > 0) config[key] = value[key];
  }
  for (const key of ['maxMetricsHistory', 'maxAlerts'] as const) {
    if (Number.isInteger(value[key]) && (value[key] as number) > 0) config[key] = value[key] as number;
  }
  if (Array.isArray(value.thresholds)) {
    const thresholds = value.thresholds.map(readThreshold);
    if (thresholds.every((threshold) => threshold !== null)) config.thresholds = thresholds as MetricThreshold[];
  }
  return config;
}

/** A timer period never shorter than the floor, so a bad value cannot flood the page. */
export function timerPeriod(ms: number): number {
  return Math.max(MIN_INTERVAL_MS, ms);
}
