const kept = new Set(['16:9', '9:16', '1:1', '4:3', '3:4', '4:5']);
const fromResolution: Readonly<Record<string, string>> = { '480p': '1:1', '720p': '16:9', '1080p': '16:9' };

/** A node's ratio or resolution word as a ratio the Stability AI API takes. */
export function toStabilityAspectRatio(value?: string, fallback = '1:1'): string {
  if (!value) return fallback;
  if (kept.has(value)) return value;
  return Object.hasOwn(fromResolution, value) ? fromResolution[value] : fallback;
}
