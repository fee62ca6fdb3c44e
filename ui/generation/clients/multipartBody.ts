/** A file part of a form: its bytes, type and file name. */
export interface FormFile {
  bytes: Uint8Array;
  type: string;
  name: string;
}

export type FormValue = string | number | FormFile | undefined;

/** A multipart/form-data body as it travels: its bytes and the Content-Type that names its boundary. */
export interface MultipartBody {
  bytes: Uint8Array;
  contentType: string;
}

/**
 * Encodes a form the way a browser does (the platform's own encoder, so the
 * boundary and part headers are the standard ones). Fields left undefined are
 * not sent; the host sends the bytes unchanged.
 */
export async function multipartBody(fields: Record<string, FormValue>): Promise<MultipartBody> {
  const form = new FormData();
  for (const [name, value] of Object.entries(fields)) {
    if (value === undefined) continue;
    if (typeof value === 'object') form.append(name, new Blob([value.bytes as BlobPart], { type: value.type }), value.name);
    else form.append(name, String(value));
  }
  const encoded = new Request('http://localhost/', { method: 'POST', body: form });
  const contentType = encoded.headers.get('content-type');
  if (!contentType) throw new Error('表单编码失败');
  return { bytes: new Uint8Array(await encoded.arrayBuffer()), contentType };
}
