import { fromBase64Forgiving, toBase64 } from '../../base/base64';
import { ARK_API_HOST } from '../catalogs/serviceBases';

const uuidPattern = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

export function bearerHeaders(key: string): Record<string, string> {
  return { Authorization: `Bearer ${key}`, 'Content-Type': 'application/json' };
}

/** True when the whole key has the 8-4-4-4-12 hexadecimal form of an ARK API key. */
export function isUuidKey(key: unknown): boolean {
  return typeof key === 'string' && uuidPattern.test(key);
}

const encoder = new TextEncoder();

/**
 * The bytes of a secret: its forgiving base64 decoding when the text is base64
 * (white space ignored, padding optional), else its UTF-8 bytes.
 */
export function decodeSecret(secret: string): Uint8Array {
  try {
    return fromBase64Forgiving(secret);
  } catch {
    return encoder.encode(secret);
  }
}

function toHex(buffer: ArrayBuffer): string {
  return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

function subtle(): SubtleCrypto {
  const crypto = globalThis.crypto;
  if (!crypto?.subtle) throw new Error('当前环境不支持请求签名');
  return crypto.subtle;
}

/** SHA-256 of the text's UTF-8 bytes, 64 lower-case hexadecimal digits. */
export async function sha256Hex(text: string): Promise<string> {
  return toHex(await subtle().digest('SHA-256', encoder.encode(text)));
}

async function hmacSha256Base64(key: Uint8Array, message: string): Promise<string> {
  const cryptoKey = await subtle().importKey('raw', key as BufferSource, { name: 'HMAC', hash: 'SHA-256' }, false, ['sign']);
  return toBase64(new Uint8Array(await subtle().sign('HMAC', cryptoKey, encoder.encode(message))));
}

/** The Authorization value of a request signed in the page. */
export async function signArkRequest(
  accessKey: string,
  secretKey: string,
  method: string,
  path: string,
  body: string,
  xDate: string,
): Promise<string> {
  const stringToSign = [method, path, xDate, await sha256Hex(body)].join('\n');
  const signature = await hmacSha256Base64(decodeSecret(secretKey), stringToSign);
  return `HMAC-SHA256 Access=${accessKey}, SignedHeaders=content-type;host;x-date, Signature=${signature}`;
}

/** UTC time as 20250101T090503Z. */
export function arkXDate(time: Date = new Date()): string {
  const pad = (value: number) => String(value).padStart(2, '0');
  return (
    `${time.getUTCFullYear()}${pad(time.getUTCMonth() + 1)}${pad(time.getUTCDate())}` +
    `T${pad(time.getUTCHours())}${pad(time.getUTCMinutes())}${pad(time.getUTCSeconds())}Z`
  );
}

export async function arkSignedHeaders(
  accessKey: string,
  secretKey: string,
  method: string,
  path: string,
  body: string,
): Promise<Record<string, string>> {
  const xDate = arkXDate();
  return {
    Authorization: await signArkRequest(accessKey, secretKey, method, path, body, xDate),
    'Content-Type': 'application/json',
    Host: ARK_API_HOST,
    'X-Date': xDate,
  };
}
