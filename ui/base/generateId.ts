// Identifiers for nodes, links and other records.

interface RandomSource {
  randomUUID?: () => string;
  getRandomValues<T extends ArrayBufferView | null>(array: T): T;
}

/** A random UUID where the platform offers one, else four base-36 groups of 8 characters. */
export function generateId(): string {
  const source = globalThis.crypto as RandomSource;
  if (typeof source.randomUUID === 'function') return source.randomUUID();
  return fallbackId(source);
}

/** The form used where random UUIDs are not available (outside a secure context). */
export function fallbackId(source: Pick<RandomSource, 'getRandomValues'>): string {
  const values = source.getRandomValues(new Uint32Array(4));
  return Array.from(values, (value) => value.toString(36).padStart(8, '0')).join('-');
}
