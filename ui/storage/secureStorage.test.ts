import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SecureStorage } from './secureStorage';
import { everythingInLocalStorage, installTestStorageKey, removeTestStorageKey } from '../test/testKey';
import { fromBase64, toBase64 } from '../base/base64';

const values: Array<[string, unknown]> = [
  ['Chinese text', { name: '豆包密钥', note: '中文内容' }],
  ['an emoji outside the BMP', 'key-😀-𠀀'],
  ['zero', 0],
  ['true', true],
  ['false', false],
  ['null', null],
  ['nested objects', { a: { b: [1, 'two', { c: null }] }, 'x-y': '' }],
];

function flipByte(record: string, index: number): string {
  const bytes = fromBase64(record)!;
  bytes[index] ^= 0x01;
  return toBase64(bytes);
}

beforeEach(async () => {
  localStorage.clear();
  installTestStorageKey();
  await SecureStorage.clear();
});

afterEach(() => {
  removeTestStorageKey();
  localStorage.clear();
});

describe('immediate road', () => {
  it.each(values)('round-trips %s', (_label, value) => {
    SecureStorage.setItemSync('k', value);
    expect(SecureStorage.getItemSync('k')).toEqual(value);
    expect(SecureStorage.getItemSyncEncrypted('k')).toEqual(value);
    expect(localStorage.getItem('secure_k_raw')).toBeNull();
  });

  it('never holds the value in clear', () => {
    const secret = 'sk-live-这是一个秘密-😀';
    SecureStorage.setItemSync('apiKey_doubao', secret);
    SecureStorage.setItemSync('api-config-v2', { configs: { doubao: { apiKey: secret } } });
    const everything = everythingInLocalStorage();
    expect(everything).not.toContain(secret);
    expect(everything).not.toContain('sk-live');
    expect(everything).not.toContain(JSON.stringify(secret).slice(1, 8));
  });

  it('prefers "_sync" over "_raw" and drops the plain record', () => {
    SecureStorage.setItemSync('k', 'sealed');
    localStorage.setItem('secure_k_raw', JSON.stringify('plain'));
    expect(SecureStorage.getItemSync('k')).toBe('sealed');
    expect(localStorage.getItem('secure_k_raw')).toBeNull();
  });

  it('reads an old "_raw" record, then seals it and removes the plain one', () => {
    localStorage.setItem('secure_k_raw', JSON.stringify({ apiKey: 'old' }));
    expect(SecureStorage.getItemSync('k')).toEqual({ apiKey: 'old' });
    expect(localStorage.getItem('secure_k_raw')).toBeNull();
    expect(localStorage.getItem('secure_k_sync')).not.toBeNull();
    expect(SecureStorage.getItemSync('k')).toEqual({ apiKey: 'old' });
  });

  it.each([
    ['not base64', '%%%not base64%%%'],
    ['too short', 'AAAA'],
    ['random bytes', toBase64(new Uint8Array(64).fill(7))],
  ])('falls through a "_sync" record that is %s to "_raw", then to null', (_label, record) => {
    localStorage.setItem('secure_k_sync', record);
    localStorage.setItem('secure_k_raw', '"fallback"');
    expect(SecureStorage.getItemSync('k')).toBe('fallback');
    localStorage.setItem('secure_k_sync', record);
    localStorage.setItem('secure_k_raw', '{not json');
    expect(SecureStorage.getItemSync('k')).toBeNull();
  });

  it('refuses a record changed in any part', () => {
    SecureStorage.setItemSync('k', 'value');
    const record = localStorage.getItem('secure_k_sync')!;
    const length = fromBase64(record)!.length;
    for (const index of [0, 11, 12, length - 17, length - 1]) {
      localStorage.setItem('secure_k_sync', flipByte(record, index));
      expect(SecureStorage.getItemSync('k')).toBeNull();
    }
  });

  it('refuses a record copied under another name', () => {
    SecureStorage.setItemSync('apiKey_doubao', 'doubao-key');
    localStorage.setItem('secure_apiKey_kling_sync', localStorage.getItem('secure_apiKey_doubao_sync')!);
    expect(SecureStorage.getItemSync('apiKey_kling')).toBeNull();
  });

  it('reads a record made under another installation key as absent', () => {
    SecureStorage.setItemSync('k', 'value');
    installTestStorageKey();
    expect(SecureStorage.getItemSync('k')).toBeNull();
  });

  it('passes a refused write on without the value and keeps the records', () => {
    SecureStorage.setItemSync('k', 'first');
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const full = new DOMException('quota', 'QuotaExceededError');
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw full;
    });
    expect(() => SecureStorage.setItemSync('k', 'second-secret')).toThrow(full);
    vi.mocked(Storage.prototype.setItem).mockRestore();
    expect(SecureStorage.getItemSync('k')).toBe('first');
    expect(errors).toHaveBeenCalledWith('[ERROR]', 'SecureStorage.setItemSync failed:', full);
    expect(JSON.stringify(errors.mock.calls)).not.toContain('second-secret');
  });

  it('removeItemSync removes every immediate form and the fallback', async () => {
    SecureStorage.setItemSync('k', 1);
    localStorage.setItem('secure_k_raw', '2');
    await SecureStorage.setItem('k', 3);
    localStorage.setItem('secure_k_fallback', 'x');
    SecureStorage.removeItemSync('k');
    expect(SecureStorage.getItemSync('k')).toBeNull();
    expect(Object.keys(localStorage).filter((n) => n.startsWith('secure_k'))).toEqual(['secure_k']);
  });
});

describe('encrypted road', () => {
  it.each(values)('round-trips %s', async (_label, value) => {
    await SecureStorage.setItem('k', value);
    expect(await SecureStorage.getItem('k')).toEqual(value);
    expect(localStorage.getItem('secure_k_fallback')).toBeNull();
  });

  it('keeps no password beside the data and never stores the value in clear', async () => {
    await SecureStorage.setItem('k', { apiKey: 'plain-secret-value' });
    expect(localStorage.getItem('secure_machine_key')).toBeNull();
    expect(localStorage.getItem('secure_salt')).not.toBeNull();
    expect(everythingInLocalStorage()).not.toContain('plain-secret-value');
  });

  it('refuses a tampered record and one made under another installation key', async () => {
    await SecureStorage.setItem('k', 'value');
    const record = localStorage.getItem('secure_k')!;
    localStorage.setItem('secure_k', flipByte(record, 20));
    expect(await SecureStorage.getItem('k')).toBeNull();
    localStorage.setItem('secure_k', record);
    expect(await SecureStorage.getItem('k')).toBe('value');
    installTestStorageKey();
    expect(await SecureStorage.getItem('k')).toBeNull();
  });

  it('writes "_fallback" when Web Crypto is unavailable, and reads it back', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const realCrypto = globalThis.crypto;
    vi.stubGlobal('crypto', { getRandomValues: realCrypto.getRandomValues.bind(realCrypto) });
    try {
      await SecureStorage.setItem('k', { text: '中文' });
      expect(localStorage.getItem('secure_k')).toBeNull();
      expect(localStorage.getItem('secure_k_fallback')).not.toBeNull();
      expect(await SecureStorage.getItem('k')).toEqual({ text: '中文' });
    } finally {
      vi.unstubAllGlobals();
    }
    expect(errors.mock.calls[0][1]).toBe('SecureStorage.setItem failed:');
    await SecureStorage.setItem('k', 'encrypted again');
    expect(localStorage.getItem('secure_k_fallback')).toBeNull();
    expect(await SecureStorage.getItem('k')).toBe('encrypted again');
  });

  it('removeItem leaves the immediate record', async () => {
    SecureStorage.setItemSync('k', 'sync');
    await SecureStorage.setItem('k', 'async');
    await SecureStorage.removeItem('k');
    expect(await SecureStorage.getItem('k')).toBeNull();
    expect(SecureStorage.getItemSync('k')).toBe('sync');
  });

  it('overlapping first calls share one salt', async () => {
    await Promise.all([SecureStorage.setItem('a', 1), SecureStorage.setItem('b', 2)]);
    expect([await SecureStorage.getItem('a'), await SecureStorage.getItem('b')]).toEqual([1, 2]);
  });

  it('clear removes every secure record and the salt; the next write makes a new salt', async () => {
    await SecureStorage.setItem('k', 1);
    SecureStorage.setItemSync('j', 2);
    localStorage.setItem('secure_machine_key', 'left by an earlier version');
    localStorage.setItem('other', 'kept');
    const salt = localStorage.getItem('secure_salt');
    await SecureStorage.clear();
    expect(Object.keys(localStorage)).toEqual(['other']);
    await SecureStorage.setItem('k', 3);
    expect(localStorage.getItem('secure_salt')).not.toBe(salt);
    expect(await SecureStorage.getItem('k')).toBe(3);
  });

  it('initialize copies the unified configuration onto the encrypted road', async () => {
    SecureStorage.setItemSync('api-config-v2', { configs: { doubao: { apiKey: 'x' } } });
    await SecureStorage.initialize();
    expect(localStorage.getItem('secure_api-config-v2_sync')).not.toBeNull();
    await SecureStorage.removeItem('unrelated');
    SecureStorage.removeItemSync('api-config-v2');
    expect(await SecureStorage.getItem('api-config-v2')).toEqual({ configs: { doubao: { apiKey: 'x' } } });
  });

  it('initialize passes over an unreadable record silently', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    localStorage.setItem('secure_api-config-v2_sync', 'garbage');
    await SecureStorage.initialize();
    expect(localStorage.getItem('secure_api-config-v2')).toBeNull();
    expect(errors).not.toHaveBeenCalled();
  });
});

describe('outside the desktop shell', () => {
  beforeEach(() => {
    removeTestStorageKey();
    vi.spyOn(console, 'warn').mockImplementation(() => {});
  });

  it('keeps values in memory only, on both roads', async () => {
    SecureStorage.setItemSync('apiKey_doubao', 'memory-only');
    await SecureStorage.setItem('k', 'memory-too');
    expect(SecureStorage.getItemSync('apiKey_doubao')).toBe('memory-only');
    expect(await SecureStorage.getItem('k')).toBe('memory-too');
    expect(localStorage.length).toBe(0);
    await SecureStorage.clear();
    expect(SecureStorage.getItemSync('apiKey_doubao')).toBeNull();
  });

  it('treats a malformed installation key as none', () => {
    installTestStorageKey('dG9vIHNob3J0');
    SecureStorage.setItemSync('k', 'v');
    expect(localStorage.length).toBe(0);
    expect(SecureStorage.getItemSync('k')).toBe('v');
  });

  it('still reads a plain "_raw" record but leaves it for the desktop program to seal', () => {
    localStorage.setItem('secure_k_raw', '"old"');
    expect(SecureStorage.getItemSync('k')).toBe('old');
    expect(localStorage.getItem('secure_k_raw')).toBe('"old"');
  });
});
