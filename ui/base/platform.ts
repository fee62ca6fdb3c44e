import type { PlatformRecord } from './host-globals';

const browserFallback: PlatformRecord = { os: 'browser', sep: '/', defaultStorageBase: '', storageKey: '' };

/** The platform record the shell injects at document start; a neutral record outside the shell. */
export function platformRecord(): Readonly<PlatformRecord> {
  return (typeof window !== 'undefined' && window.__LUMEN_PLATFORM__) || browserFallback;
}
