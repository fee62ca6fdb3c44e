// Threshold checks and the alert list: one open alert per metric and level.
import type { AlertLevel, MetricSample, MetricThreshold, PerformanceAlert } from './performanceTypes';

export interface Breach {
  level: AlertLevel;
  metric: string;
  value: number;
  threshold: number;
}

const DURATION_METRICS = new Set(['nodeDuration', 'workflowDuration']);

export function breachOf(threshold: MetricThreshold, value: number): Breach | null {
  if (value >= threshold.criticalThreshold) return { level: 'critical', metric: threshold.metric, value, threshold: threshold.criticalThreshold };
  if (value >= threshold.warningThreshold) return { level: 'warning', metric: threshold.metric, value, threshold: threshold.warningThreshold };
  return null;
}

/** The breaches of a sample against the enabled sample thresholds. */
export function sampleBreaches(sample: MetricSample, thresholds: readonly MetricThreshold[]): Breach[] {
  const breaches: Breach[] = [];
  for (const threshold of thresholds) {
    if (!threshold.enabled || DURATION_METRICS.has(threshold.metric)) continue;
    const value = (Object.prototype.hasOwnProperty.call(sample, threshold.metric) ? (sample as unknown as Record<string, unknown>)[threshold.metric] : undefined);
    if (typeof value !== 'number' || Number.isNaN(value)) continue;
    const breach = breachOf(threshold, value);
    if (breach) breaches.push(breach);
  }
  return breaches;
}

/** The breach of a duration, or null when it is 0, missing or its threshold is off. */
export function durationBreach(metric: 'nodeDuration' | 'workflowDuration', durationMs: number | undefined, thresholds: readonly MetricThreshold[]): Breach | null {
  if (!durationMs) return null;
  const threshold = thresholds.find((candidate) => candidate.metric === metric);
  return threshold?.enabled ? breachOf(threshold, durationMs) : null;
}

export function alertMessage(breach: Breach): string {
  return `${breach.metric} 超出阈值: ${breach.value.toFixed(2)} (阈值: ${breach.threshold})`;
}

/**
 * The list after raising the breach, newest first and cut to `maxAlerts`;
 * null when an open alert of that metric and level is already there.
 */
export function raiseAlert(alerts: readonly PerformanceAlert[], breach: Breach, maxAlerts: number, id: string, timestamp: string): PerformanceAlert[] | null {
  const open = alerts.some((alert) => !alert.acknowledged && alert.metric === breach.metric && alert.level === breach.level);
  if (open) return null;
  const alert: PerformanceAlert = { id, timestamp, level: breach.level, metric: breach.metric, message: alertMessage(breach), value: breach.value, threshold: breach.threshold, acknowledged: false };
  return [alert, ...alerts].slice(0, maxAlerts);
}
