import { createHmac, createHash } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import arkVectors from '../../../tests/vectors/ark-signature.json';
import { arkXDate, bearerHeaders, decodeSecret, isUuidKey, sha256Hex, signArkRequest } from './requestSigning';

const bytes = (value: Uint8Array) => Array.from(value);

describe('decodeSecret', () => {
  it.each([
    { secret: 'c2VjcmV0', expected: bytes(new TextEncoder().encode('secret')) },
    { secret: 'secret', expected: [0xb1, 0xe7, 0x2b, 0x7a] },
    { secret: 'c2Vj cmV0\n', expected: bytes(new TextEncoder().encode('secret')) },
    { secret: 'secre', expected: bytes(new TextEncoder().encode('secre')) },
    { secret: 'sec+ret!', expected: bytes(new TextEncoder().encode('sec+ret!')) },
    { secret: '密钥', expected: bytes(new TextEncoder().encode('密钥')) },
  ])('$secret', ({ secret, expected }) => {
    expect(bytes(decodeSecret(secret))).toEqual(expected);
  });
});

describe('signing', () => {
  it('sha256Hex of no text is the digest of no bytes', async () => {
    expect(await sha256Hex('')).toBe('e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855');
  });

  it.each([
    { name: 'a base64 secret signs with its decoded bytes', secret: 'c2VjcmV0', key: Buffer.from('secret') },
    { name: 'a text secret signs with its UTF-8 bytes', secret: 'secre', key: Buffer.from('secre') },
  ])('$name', async ({ secret, key }) => {
    const body = '{"prompt":"p"}';
    const path = 'https://ark.example/api/v3/images/generations';
    const xDate = '20250101T090503Z';
    const toSign = ['POST', path, xDate, createHash('sha256').update(body).digest('hex')].join('\n');
    const signature = createHmac('sha256', key).update(toSign).digest('base64');
    expect(await signArkRequest('AKID', secret, 'POST', path, body, xDate)).toBe(
      `HMAC-SHA256 Access=AKID, SignedHeaders=content-type;host;x-date, Signature=${signature}`,
    );
  });

  // The vectors the host's signer checks too (secrets that are not base64 sign with their UTF-8 bytes).
  it.each(arkVectors.cases)('shared vector: $name', async (c) => {
    expect(arkXDate(new Date(c.unixSeconds * 1000))).toBe(c.xDate);
    const authorization = await signArkRequest(c.accessKey, c.secretKey, c.method, c.signingPath, c.body, c.xDate);
    expect(authorization).toBe(c.authorization);
  });

  it('X-Date is the UTC time without separators', () => {
    expect(arkXDate(new Date(Date.UTC(2025, 0, 1, 9, 5, 3)))).toBe('20250101T090503Z');
  });

  it('bearer headers', () => {
    expect(bearerHeaders('k')).toEqual({ Authorization: 'Bearer k', 'Content-Type': 'application/json' });
  });

  it.each([
    ['0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d', true],
    ['0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D', true],
    [' 0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d', false],
    ['0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5dx', false],
    ['0a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d', false],
    ['sk-abc', false],
  ])('isUuidKey(%s) is %s', (key, expected) => {
    expect(isUuidKey(key)).toBe(expected);
  });
});
