import { toBase64 } from '../../../base/base64';

const encoder = new TextEncoder();

function base64Url(bytes: Uint8Array): string {
  return toBase64(bytes).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

const textPart = (value: unknown) => base64Url(encoder.encode(JSON.stringify(value)));

/** How long a token is valid; a new one is made for every request. */
export const KLING_TOKEN_SECONDS = 1800;

/**
 * The bearer token the Kling API takes: a JSON Web Token (HS256) issued by the
 * access key and signed with the secret key. The pair itself never leaves the page.
 */
export async function klingToken(accessKey: string, secretKey: string, nowSeconds = Math.floor(Date.now() / 1000)): Promise<string> {
  const subtle = globalThis.crypto?.subtle;
  if (!subtle) throw new Error('当前环境不支持请求签名');
  const unsigned = `${textPart({ alg: 'HS256', typ: 'JWT' })}.${textPart({ iss: accessKey, exp: nowSeconds + KLING_TOKEN_SECONDS, nbf: nowSeconds - 5 })}`;
  const key = await subtle.importKey('raw', encoder.encode(secretKey), { name: 'HMAC', hash: 'SHA-256' }, false, ['sign']);
  const signature = new Uint8Array(await subtle.sign('HMAC', key, encoder.encode(unsigned)));
  return `${unsigned}.${base64Url(signature)}`;
}
