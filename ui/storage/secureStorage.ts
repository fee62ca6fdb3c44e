import { randomBytes, utf8ToBytes } from '@noble/ciphers/utils.js';
import { logger } from '../base/logger';
import { fromBase64, toBase64 } from '../base/base64';
import { installationKey } from './installationKey';
import { localRecords, memoryRecords, type RecordStore } from './recordStore';
import { openText, sealText } from './sealedRecord';

/**
 * Credential-bearing records, kept under keys that begin with "secure_".
 *
 * Two roads over one key space:
 * - the immediate road ("secure_<key>_sync"), answered at once so stores can
 *   restore themselves while the script loads;
 * - the encrypted road ("secure_<key>", "secure_<key>_fallback") on Web Crypto.
 *
 * Every record is authenticated encryption under the installation's secret.
 * Plain "secure_<key>_raw" records of earlier versions are still read, then
 * re-sealed and removed. Values never reach a log or an error text.
 */

const PREFIX = 'secure_';
const SALT_RECORD = 'secure_salt';
const PBKDF2_ITERATIONS = 100_000;
const IV_BYTES = 12;

const absent = Symbol('absent');
type Parsed = unknown | typeof absent;

let ephemeralKey: Uint8Array | null = null;
let derived: { salt: string; secret: Uint8Array; key: Promise<CryptoKey> } | null = null;

function persistent(): boolean {
  return installationKey() !== null;
}

/** The secret both roads are keyed from; a page-lifetime random one when the host gave none. */
function secret(): Uint8Array {
  const key = installationKey();
  if (key) return key;
  ephemeralKey ??= randomBytes(32);
  return ephemeralKey;
}

function records(): RecordStore {
  return persistent() ? localRecords : memoryRecords;
}

function names(key: string) {
  const base = PREFIX + key;
  return { encrypted: base, sync: `${base}_sync`, raw: `${base}_raw`, fallback: `${base}_fallback` };
}

function jsonText(value: unknown): string {
  return JSON.stringify(value === undefined ? null : value);
}

function parse(text: string | null): Parsed {
  if (!text) return absent;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return absent;
  }
}

/** Sealed form of a value's JSON text, bound to the record's name. */
function encodeFallback(text: string, recordName: string): string {
  return sealText(secret(), text, recordName);
}

/** The JSON text of a sealed record, or the empty text. */
function decodeFallback(record: string | null, recordName: string): string {
  return record === null ? '' : openText(secret(), record, recordName);
}

function readSealed(store: RecordStore, recordName: string): Parsed {
  return parse(decodeFallback(store.getItem(recordName), recordName));
}

function readRaw(key: string): Parsed {
  try {
    return parse(localStorage.getItem(names(key).raw));
  } catch {
    return absent;
  }
}

function removeRaw(key: string): void {
  try {
    localStorage.removeItem(names(key).raw);
  } catch {
    /* nothing to do: the record stays as it was */
  }
}

function subtle(): SubtleCrypto {
  const api = globalThis.crypto?.subtle;
  if (!api) throw new Error('Web Crypto 不可用');
  return api;
}

function saltText(store: RecordStore): string {
  let salt = store.getItem(SALT_RECORD);
  if (!salt) {
    salt = typeof globalThis.crypto?.randomUUID === 'function' ? globalThis.crypto.randomUUID() : `fallback-salt-${Date.now()}`;
    store.setItem(SALT_RECORD, salt);
  }
  return salt;
}

/** The installation secret stands in for a password; nothing secret is stored beside the data. */
function getMachineKey(): Uint8Array {
  return secret();
}

/**
 * The encrypted road's AES-GCM key: PBKDF2-SHA-256 over the installation secret
 * and the salt record. Derived once per page; the salt is read or made before
 * the first wait, so overlapping first calls share one derivation.
 */
function deriveStorageKey(): Promise<CryptoKey> {
  const store = records();
  const salt = saltText(store);
  const password = getMachineKey();
  if (derived && derived.salt === salt && derived.secret === password) return derived.key;
  const key = (async () => {
    const api = subtle();
    const material = await api.importKey('raw', password as BufferSource, 'PBKDF2', false, ['deriveKey']);
    return api.deriveKey(
      { name: 'PBKDF2', hash: 'SHA-256', salt: utf8ToBytes(salt) as BufferSource, iterations: PBKDF2_ITERATIONS },
      material,
      { name: 'AES-GCM', length: 256 },
      false,
      ['encrypt', 'decrypt'],
    );
  })();
  derived = { salt, secret: password, key };
  // A failed derivation is not cached, so a later call can try again.
  key.catch(() => {
    if (derived?.key === key) derived = null;
  });
  return key;
}

async function encryptValue(text: string, recordName: string): Promise<string> {
  const key = await deriveStorageKey();
  const iv = randomBytes(IV_BYTES);
  const sealed = new Uint8Array(
    await subtle().encrypt(
      { name: 'AES-GCM', iv: iv as BufferSource, additionalData: utf8ToBytes(recordName) as BufferSource, tagLength: 128 },
      key,
      utf8ToBytes(text) as BufferSource,
    ),
  );
  const out = new Uint8Array(IV_BYTES + sealed.length);
  out.set(iv, 0);
  out.set(sealed, IV_BYTES);
  return toBase64(out);
}

async function decryptValue(record: string | null, recordName: string): Promise<string> {
  if (record === null) return '';
  try {
    const bytes = fromBase64(record);
    if (!bytes || bytes.length <= IV_BYTES) return '';
    const key = await deriveStorageKey();
    const plain = await subtle().decrypt(
      { name: 'AES-GCM', iv: bytes.subarray(0, IV_BYTES) as BufferSource, additionalData: utf8ToBytes(recordName) as BufferSource, tagLength: 128 },
      key,
      bytes.subarray(IV_BYTES) as BufferSource,
    );
    return new TextDecoder('utf-8', { fatal: true }).decode(plain);
  } catch {
    return '';
  }
}

export const SecureStorage = {
  /** False outside the desktop shell: records then live in memory for the page's life only. */
  isPersistent(): boolean {
    return persistent();
  },

  /** Seals the value under "secure_<key>_sync" and drops any plain record of the key. Throws what storage throws. */
  setItemSync(key: string, value: unknown): void {
    const name = names(key).sync;
    try {
      records().setItem(name, encodeFallback(jsonText(value), name));
    } catch (error) {
      logger.error('SecureStorage.setItemSync failed:', error);
      throw error;
    }
    removeRaw(key);
  },

  /** The "_sync" value, else an old plain "_raw" value (sealed and removed on the way), else null. Never throws. */
  getItemSync<T = unknown>(key: string): T | null {
    const n = names(key);
    let sealed: Parsed;
    try {
      sealed = readSealed(records(), n.sync);
    } catch {
      sealed = absent;
    }
    if (sealed !== absent) {
      // A plain leftover beside a good sealed record would only keep a key in clear.
      if (persistent()) removeRaw(key);
      return sealed as T;
    }
    const raw = readRaw(key);
    if (raw === absent) return null;
    if (persistent()) {
      try {
        SecureStorage.setItemSync(key, raw);
      } catch {
        /* the plain record stays until a write succeeds */
      }
    }
    return raw as T;
  },

  /** The same read as `getItemSync`; the stores call this one. */
  getItemSyncEncrypted<T = unknown>(key: string): T | null {
    return SecureStorage.getItemSync<T>(key);
  },

  removeItemSync(key: string): void {
    const n = names(key);
    const store = records();
    for (const name of [n.sync, n.fallback]) {
      try {
        store.removeItem(name);
      } catch {
        /* removal of a missing or unreachable record changes nothing */
      }
    }
    removeRaw(key);
  },

  /** Encrypts under "secure_<key>"; when that fails the value goes to the sealed "_fallback" record. */
  async setItem(key: string, value: unknown): Promise<void> {
    const n = names(key);
    const text = jsonText(value);
    const store = records();
    try {
      store.setItem(n.encrypted, await encryptValue(text, n.encrypted));
      store.removeItem(n.fallback);
    } catch (error) {
      logger.error('SecureStorage.setItem failed:', error);
      store.setItem(n.fallback, encodeFallback(text, n.fallback));
      store.removeItem(n.encrypted);
    }
  },

  /** The encrypted value, else the "_fallback" value, else null. Never throws. */
  async getItem<T = unknown>(key: string): Promise<T | null> {
    const n = names(key);
    try {
      const store = records();
      const encrypted = parse(await decryptValue(store.getItem(n.encrypted), n.encrypted));
      if (encrypted !== absent) return encrypted as T;
      const fallback = readSealed(store, n.fallback);
      return fallback === absent ? null : (fallback as T);
    } catch {
      return null;
    }
  },

  /** Removes the encrypted road's records of the key; its "_sync" record stays. */
  async removeItem(key: string): Promise<void> {
    const n = names(key);
    const store = records();
    store.removeItem(n.encrypted);
    store.removeItem(n.fallback);
  },

  /** Removes every "secure_" record, the salt included, so the next encrypted write derives a new key. */
  async clear(): Promise<void> {
    for (const store of new Set([records(), localRecords, memoryRecords])) {
      let found: string[];
      try {
        found = store.keys().filter((name) => name.startsWith(PREFIX));
      } catch {
        continue;
      }
      for (const name of found) store.removeItem(name);
    }
    derived = null;
  },

  /** Copies the unified configuration from the immediate road onto the encrypted road. */
  async initialize(): Promise<void> {
    const key = 'api-config-v2';
    try {
      const value = readSealed(records(), names(key).sync);
      if (value === absent) return;
      await SecureStorage.setItem(key, value);
    } catch (error) {
      logger.error('SecureStorage.initialize failed:', error);
    }
  },
};
