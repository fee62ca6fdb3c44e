import { errorText } from '../../base/plainObject';
import { safeStateStorage } from '../../base/safeStorage';

/** Reads a stored JSON text; null when absent. Throws when it does not parse. */
export function readStored(key: string): unknown {
  const text = safeStateStorage().getItem(key) as string | null;
  return text == null ? null : JSON.parse(text);
}

/**
 * Writes the JSON text; answers the failure's message instead of throwing. A
 * full storage keeps memory and shows the storage-full notice.
 */
export function writeStored(key: string, value: unknown): string | null {
  let failure: string | null = null;
  try {
    safeStateStorage({ onWriteFailed: (_key, error) => void (failure = errorText(error)) }).setItem(key, JSON.stringify(value));
  } catch (error) {
    failure = errorText(error);
  }
  return failure;
}

/** A stored time back as a time value; null for anything that is not a valid time. */
export function storedTime(value: unknown): Date | null {
  if (typeof value !== 'string' && typeof value !== 'number') return null;
  const time = new Date(value);
  return Number.isNaN(time.getTime()) ? null : time;
}

