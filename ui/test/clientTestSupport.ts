import { vi } from 'vitest';

/** A fetch answer with a status and a text body. */
export function answer(status: number, body: unknown = {}): Response {
  const text = typeof body === 'string' ? body : JSON.stringify(body);
  return new Response(text, { status });
}

/** A fetch that never answers until its signal aborts. */
export function hangingFetch() {
  return vi.fn((_url: string, init?: RequestInit) => {
    return new Promise<Response>((_resolve, reject) => {
      init?.signal?.addEventListener('abort', () => reject(new DOMException('The operation was aborted.', 'AbortError')));
    });
  });
}

export const UUID_KEY = '0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d';
