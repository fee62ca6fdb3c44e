import { fromBase64Forgiving } from '../../base/base64';
import type { FormFile } from './multipartBody';
import { isSuccessStatus } from './serviceCall';
import { sendServiceRequest } from './serviceRequest';

export const REFERENCE_UNREADABLE = '参考图片无法读取';

const extensions: Readonly<Record<string, string>> = { 'image/png': 'png', 'image/jpeg': 'jpg', 'image/webp': 'webp', 'image/gif': 'gif' };

function asFile(bytes: Uint8Array, type: string): FormFile {
  const clean = type.split(';')[0].trim().toLowerCase() || 'image/png';
  return { bytes, type: clean, name: `reference.${extensions[clean] ?? 'png'}` };
}

function fromDataUrl(url: string): FormFile {
  const comma = url.indexOf(',');
  const head = url.slice(5, comma);
  if (comma === -1 || !head.endsWith(';base64')) throw new Error(REFERENCE_UNREADABLE);
  return asFile(fromBase64Forgiving(url.slice(comma + 1)), head.slice(0, -';base64'.length));
}

/**
 * A node's reference picture as the bytes of a file part, for services that
 * take uploads only: a data URL is decoded, a picture the page holds (blob:)
 * is read in the page, a web address is fetched like any other request.
 */
export async function referencePicture(url: string): Promise<FormFile> {
  try {
    if (url.startsWith('data:')) return fromDataUrl(url);
    if (url.startsWith('blob:')) {
      const response = await fetch(url);
      return asFile(new Uint8Array(await response.arrayBuffer()), response.headers.get('content-type') ?? '');
    }
    if (/^https?:\/\//i.test(url)) {
      const answer = await sendServiceRequest({ url, method: 'GET' });
      if (!isSuccessStatus(answer.status)) throw new Error(`${REFERENCE_UNREADABLE} (${answer.status})`);
      return asFile(answer.bytes(), answer.headers['content-type'] ?? '');
    }
  } catch (error) {
    if (error instanceof Error && error.message.startsWith(REFERENCE_UNREADABLE)) throw error;
    throw new Error(REFERENCE_UNREADABLE, { cause: error });
  }
  throw new Error(REFERENCE_UNREADABLE);
}
