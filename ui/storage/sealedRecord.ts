import { gcm } from '@noble/ciphers/aes.js';
import { randomBytes, utf8ToBytes } from '@noble/ciphers/utils.js';
import { fromBase64, toBase64 } from '../base/base64';

const NONCE_BYTES = 12;
const TAG_BYTES = 16;

/**
 * Synchronous authenticated encryption of a text (AES-256-GCM). The record's own
 * name is bound in as associated data, so a record copied under another name,
 * made under another key or changed in any byte is refused.
 * Form: base64 of the 12-byte nonce followed by the ciphertext and its tag.
 */
export function sealText(key: Uint8Array, text: string, recordName: string): string {
  const nonce = randomBytes(NONCE_BYTES);
  const sealed = gcm(key, nonce, utf8ToBytes(recordName)).encrypt(utf8ToBytes(text));
  const out = new Uint8Array(NONCE_BYTES + sealed.length);
  out.set(nonce, 0);
  out.set(sealed, NONCE_BYTES);
  return toBase64(out);
}

/** The text of a sealed record, or the empty text for anything that does not open. */
export function openText(key: Uint8Array, record: string, recordName: string): string {
  const bytes = fromBase64(record);
  if (!bytes || bytes.length < NONCE_BYTES + TAG_BYTES) return '';
  try {
    const plain = gcm(key, bytes.subarray(0, NONCE_BYTES), utf8ToBytes(recordName)).decrypt(bytes.subarray(NONCE_BYTES));
    return new TextDecoder('utf-8', { fatal: true }).decode(plain);
  } catch {
    return '';
  }
}
