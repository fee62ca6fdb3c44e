import { errorMessage } from '../clients/generationTypes';

/** Reads a stored JSON text; null when absent. Throws when it does not parse. */
export function readStored(key: string): unknown {
  const text = globalThis.localStorage?.getItem(key);
  return text == null ? null : JSON.parse(text);
}

/** Writes the JSON text; answers the failure's message instead of throwing (a full storage keeps memory). */
export function writeStored(key: string, value: unknown): string | null {
  try {
    globalThis.localStorage?.setItem(key, JSON.stringify(value));
    return null;
  } catch (error) {
    return errorMessage(error);
  }
}

/** A stored time back as a time value; null for anything that is not a valid time. */
export function storedTime(value: unknown): Date | null {
  if (typeof value !== 'string' && typeof value !== 'number') return null;
  const time = new Date(value);
  return Number.isNaN(time.getTime()) ? null : time;
}

