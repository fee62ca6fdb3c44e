// The ratios Stability's Stable Image API takes (https://platform.stability.ai/docs/api-reference, read 2026-12-18).
const published = new Set(['16:9', '1:1', '21:9', '2:3', '3:2', '4:5', '5:4', '9:16', '9:21']);
// Ratios the nodes offer that the service does not: the nearest it has.
const nearest: Readonly<Record<string, string>> = { '4:3': '5:4', '3:4': '4:5', '480p': '1:1', '720p': '16:9', '1080p': '16:9' };

/** A node's ratio or resolution word as a ratio the Stability AI API takes. */
export function toStabilityAspectRatio(value?: string, fallback = '1:1'): string {
  if (!value) return fallback;
  if (published.has(value)) return value;
  return Object.hasOwn(nearest, value) ? nearest[value] : fallback;
}
