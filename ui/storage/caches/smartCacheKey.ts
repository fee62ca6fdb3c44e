// Keys of the smart cache: a short hash of the parameter record, and the
// canonical text it was taken from so a hash collision is never mistaken for
// another record's entry.

/** The record as JSON with its top-level keys in sorted order. */
export function canonicalKeyText(params: Record<string, unknown>): string {
  const sorted: Record<string, unknown> = {};
  for (const key of Object.keys(params).sort()) {
    Object.defineProperty(sorted, key, { value: params[key], enumerable: true, writable: true, configurable: true });
  }
  return JSON.stringify(sorted);
}

/** 31-multiplier string hash in signed 32-bit arithmetic, written in base 36. */
export function hashString(text: string): string {
  let hash = 0;
  for (let i = 0; i < text.length; i += 1) hash = (Math.imul(31, hash) + text.charCodeAt(i)) | 0;
  return Math.abs(hash).toString(36);
}

export function generateKey(params: Record<string, unknown>): string {
  return hashString(canonicalKeyText(params));
}

/** Bytes of the value's JSON text in UTF-8; 1,024 when it has none. */
export function estimateSize(value: unknown): number {
  try {
    const text = JSON.stringify(value);
    if (typeof text !== 'string') return 1024;
    return new TextEncoder().encode(text).length;
  } catch {
    return 1024;
  }
}
