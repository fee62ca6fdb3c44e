import { toBase64 } from '../base/base64';

/** Puts a platform record with a fresh installation key on the page, as the desktop shell does. */
export function installTestStorageKey(storageKey = toBase64(crypto.getRandomValues(new Uint8Array(32)))): string {
  window.__LUMEN_PLATFORM__ = { os: 'linux', sep: '/', defaultStorageBase: '/tmp', storageKey };
  return storageKey;
}

export function removeTestStorageKey(): void {
  delete window.__LUMEN_PLATFORM__;
}

/** Every text local storage holds, with base64 texts also decoded, for "is this secret anywhere" checks. */
export function everythingInLocalStorage(): string {
  const parts: string[] = [];
  for (let i = 0; i < localStorage.length; i += 1) {
    const name = localStorage.key(i)!;
    const value = localStorage.getItem(name) ?? '';
    parts.push(name, value);
    try {
      parts.push(atob(value));
    } catch {
      /* not base64 */
    }
  }
  return parts.join('\n');
}
