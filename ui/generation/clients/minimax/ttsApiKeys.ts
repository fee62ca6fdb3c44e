// Default speech keys of this installation, per provider id. A credential: it is kept
// sealed in secure storage and never built into the program.
import { SecureStorage } from '../../../storage/secureStorage';

export const DEFAULT_TTS_KEYS_SLOT = 'defaultTtsApiKeys';

function isKeyMap(value: unknown): value is Record<string, string> {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return false;
  return Object.values(value).every((key) => typeof key === 'string');
}

/** The stored defaults, or none when nothing (or something of the wrong shape) is stored. */
export function defaultTtsApiKeys(): Record<string, string> {
  const stored = SecureStorage.getItemSync<unknown>(DEFAULT_TTS_KEYS_SLOT);
  return isKeyMap(stored) ? stored : {};
}

/** Sets (or, with an empty key, removes) the default speech key of one provider. */
export function setDefaultTtsApiKey(providerId: string, key: string): void {
  const keys = { ...defaultTtsApiKeys() };
  if (key) Object.defineProperty(keys, providerId, { value: key, enumerable: true, writable: true, configurable: true });
  else delete keys[providerId];
  if (Object.keys(keys).length === 0) SecureStorage.removeItemSync(DEFAULT_TTS_KEYS_SLOT);
  else SecureStorage.setItemSync(DEFAULT_TTS_KEYS_SLOT, keys);
}

/** The user's key, else the installation's default key for the provider, else nothing. */
export function resolveTtsApiKey(providerId: string, userKey: string | null | undefined): string | undefined {
  if (typeof userKey === 'string' && userKey !== '') return userKey;
  const keys = defaultTtsApiKeys();
  const fallback = Object.hasOwn(keys, providerId) ? keys[providerId] : undefined;
  return fallback ? fallback : undefined;
}
