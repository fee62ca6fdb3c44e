/** Standard base64 (with padding) of bytes, and back; `fromBase64` answers null for anything malformed. */
export function toBase64(bytes: Uint8Array): string {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary);
}

const base64Pattern = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;

export function fromBase64(text: string): Uint8Array | null {
  if (typeof text !== 'string' || !base64Pattern.test(text)) return null;
  try {
    return fromBase64Forgiving(text);
  } catch {
    return null;
  }
}

/** The browser's forgiving decoding (white space ignored, padding optional); throws on text that is no base64. */
export function fromBase64Forgiving(text: string): Uint8Array {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
