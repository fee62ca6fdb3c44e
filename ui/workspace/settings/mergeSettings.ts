import { isPlainObject, isUnsafeKey } from '../../base/plainObject';

/** A deep copy of a JSON-like value that drops prototype-reaching keys at every level. */
export function sanitizedCopy<T>(value: T): T {
  if (Array.isArray(value)) return value.map((item) => sanitizedCopy(item)) as T;
  if (isPlainObject(value)) {
    const copy: Record<string, unknown> = {};
    for (const key of Object.keys(value)) {
      if (!isUnsafeKey(key)) copy[key] = sanitizedCopy(value[key]);
    }
    return copy as T;
  }
  return value;
}

/**
 * Lays `incoming` over `existing`: a one-level copy of `existing`, then each incoming
 * key in order — two plain objects merge by the same rule, anything else (lists and
 * plain values included) replaces. Keys only one side has are kept.
 */
export function mergeDeep(existing: Record<string, unknown>, incoming: Record<string, unknown>): Record<string, unknown> {
  const result: Record<string, unknown> = { ...existing };
  for (const key of Object.keys(incoming)) {
    if (isUnsafeKey(key)) continue;
    const next = incoming[key];
    const current = result[key];
    result[key] = isPlainObject(next) && isPlainObject(current) ? mergeDeep(current, next) : sanitizedCopy(next);
  }
  return result;
}

/**
 * Merges a settings record over a settings object. A category the base holds as a
 * record keeps it when the incoming value for it is not a record, so a malformed
 * file cannot replace a whole category with a text or a list.
 */
export function mergeSettings<T extends Record<string, unknown>>(base: T, incoming: Record<string, unknown>): T {
  const guarded: Record<string, unknown> = {};
  for (const key of Object.keys(incoming)) {
    if (isPlainObject(base[key]) && !isPlainObject(incoming[key])) continue;
    guarded[key] = incoming[key];
  }
  return mergeDeep(base, guarded) as T;
}
