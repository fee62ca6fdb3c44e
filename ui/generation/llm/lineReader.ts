export const NO_STREAM_BODY = '无法读取响应流';

/** What a line handler answers to end the stream before the body does. */
export const STOP_STREAM = 'stop';

/**
 * Reads a response body as UTF-8 text, one complete line at a time. A line cut
 * across two pieces of the body (a multi-byte character included) waits for the
 * next piece; the last line is handed over when the body ends, finished or not.
 */
export async function readLines(response: Response, onLine: (line: string) => typeof STOP_STREAM | void): Promise<void> {
  const reader = response.body?.getReader();
  if (!reader) throw new Error(NO_STREAM_BODY);
  const decoder = new TextDecoder('utf-8');
  let pending = '';
  let finished = false;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      pending += done ? decoder.decode() : decoder.decode(value, { stream: true });
      const lines = pending.split('\n');
      pending = done ? '' : (lines.pop() ?? '');
      for (const line of lines) {
        if (onLine(line.endsWith('\r') ? line.slice(0, -1) : line) === STOP_STREAM) return;
      }
      if (done) {
        finished = true;
        return;
      }
    }
  } finally {
    // Stopping early (or a handler that throws) must not leave the connection open.
    if (!finished) void reader.cancel().catch(() => {});
  }
}

/** The payload of a server-sent "data:" line, or null for any other line. */
export function dataPayload(line: string): string | null {
  if (!line.startsWith('data:')) return null;
  return line.slice(line.startsWith('data: ') ? 6 : 5);
}

/** Parsed JSON, or undefined for text that does not parse. */
export function parseJson(text: string): unknown {
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}
