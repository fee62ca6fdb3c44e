// Reading records that came from storage, a file or a service: what counts as
// a record, the keys that must never be copied because assigning them reaches
// an object's prototype, typed field checks, and the text of a thrown value.

const UNSAFE_KEYS: ReadonlySet<string> = new Set(['__proto__', 'constructor', 'prototype']);

/** True for a key that would reach an object's prototype when assigned. */
export function isUnsafeKey(key: string): boolean {
  return UNSAFE_KEYS.has(key);
}

/** Any object that is not a list (what JSON calls an object). */
export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** A record made by a literal or JSON (its prototype is Object's or none), not a class instance. */
export function isPlainObject(value: unknown): value is Record<string, unknown> {
  if (!isRecord(value)) return false;
  const proto = Object.getPrototypeOf(value);
  return proto === Object.prototype || proto === null;
}

export const isText = (value: unknown): value is string => typeof value === 'string';
export const isFlag = (value: unknown): value is boolean => typeof value === 'boolean';
/** A number that JSON can hold: not NaN, not infinite. */
export const isFiniteNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);
export const isTextList = (value: unknown): value is string[] => Array.isArray(value) && value.every(isText);

/** The record's own fields, one level deep, without the unsafe keys. */
export function safeFields(source: Record<string, unknown>): Record<string, unknown> {
  const copy: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(source)) if (!isUnsafeKey(key)) copy[key] = value;
  return copy;
}

/** The value at `path` inside a record, or undefined where a step is missing or not an object. */
export function valueAt(value: unknown, ...path: Array<string | number>): unknown {
  let current = value;
  for (const step of path) {
    if (current === null || typeof current !== 'object') return undefined;
    current = (current as Record<string | number, unknown>)[step];
  }
  return current;
}

/**
 * The text of a thrown value: an error's (or an error-like record's) message.
 * With a fallback, a value without a message, or with an empty one, gives the
 * fallback; without one it gives the value's own text form.
 */
export function errorText(error: unknown, fallback?: string): string {
  const message = isRecord(error) && typeof error.message === 'string' ? error.message : undefined;
  if (message) return message;
  if (fallback !== undefined) return fallback;
  return message ?? String(error);
}
