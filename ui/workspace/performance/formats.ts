// How the dashboard writes durations and bars.

export function formatDuration(ms: number): string {
  if (ms < 1000) return `${ms}ms`;
  if (ms < 60_000) return `${(ms / 1000).toFixed(1)}s`;
  return `${(ms / 60_000).toFixed(1)}m`;
}

/** The filled share of a bar in percent, clamped to 0-100. */
export function barPercent(value: number, maximum: number): number {
  if (!(maximum > 0) || !Number.isFinite(value)) return 0;
  return Math.min(100, Math.max(0, (value / maximum) * 100));
}
