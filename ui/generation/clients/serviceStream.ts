import { invoke, isHostAvailable } from '../../base/bridge';
import { generateId } from '../../base/generateId';
import type { HostEvent, UnlistenFn } from '../../base/window-api';
import { RequestFailure, fetchFailure, hostRefusalFailure } from './requestFailure';
import { CANCELLED_TEXT, type ServiceRequest } from './serviceRequest';
import { errorText } from '../../base/plainObject';

/** Status and headers (lower-case names) of a streamed answer. */
export interface StreamHead {
  status: number;
  headers: Record<string, string>;
}

/**
 * Takes each piece of the answer's text as it arrives, with the answer's head.
 * A handler that throws stops the transfer; the stream then fails with that error.
 */
export type StreamTextHandler = (text: string, head: StreamHead) => void;

/** The event channel on which the host delivers streamed answers. */
export const STREAM_EVENT = 'api-proxy-stream';

type StreamEvent =
  | { streamId: string; kind: 'head'; status: number; headers?: Record<string, string> }
  | { streamId: string; kind: 'chunk'; text: string }
  | { streamId: string; kind: 'end' }
  | { streamId: string; kind: 'error'; error: string };

const cancelled = () => new RequestFailure(CANCELLED_TEXT, { delivered: true, aborted: true });

/**
 * Sends one request whose answer is read as it arrives: each piece of text goes
 * to `onText` in order (a character cut between reads arrives whole), and the
 * call ends with the answer's status and headers once the last piece was handed
 * over. A failure status still streams its body, so the caller can read the
 * service's own reason. In the program the request leaves through the host's
 * streaming proxy; only the interface in a plain browser fetches it itself.
 * Aborting `signal` stops the transfer at once.
 */
export async function streamServiceRequest(request: ServiceRequest, onText: StreamTextHandler, signal = request.signal): Promise<StreamHead> {
  if (signal?.aborted) throw new RequestFailure(CANCELLED_TEXT, { delivered: false, aborted: true });
  if (typeof request.body !== 'string' && request.body !== undefined) throw new RequestFailure('流式请求只支持文本请求体', { delivered: false });
  const textRequest = { ...request, body: request.body as string | undefined };
  return isHostAvailable() ? streamThroughHost(textRequest, onText, signal) : streamFromPage(textRequest, onText, signal);
}

type TextRequest = ServiceRequest & { body?: string };

async function streamThroughHost(request: TextRequest, onText: StreamTextHandler, signal?: AbortSignal): Promise<StreamHead> {
  const streamId = generateId();
  let head: StreamHead = { status: 0, headers: {} };
  // The first reason the page stopped the transfer: an abort, or a handler that threw.
  let stoppedBy: unknown;
  let cancelSent = false;
  const cancel = (reason: unknown) => {
    stoppedBy ??= reason;
    if (cancelSent) return;
    cancelSent = true;
    invoke('plugin:proxy|cancel', { streamId }).catch(() => undefined);
  };
  const onEvent = ({ payload }: HostEvent<StreamEvent>) => {
    if (payload?.streamId !== streamId || stoppedBy !== undefined) return;
    if (payload.kind === 'head') head = { status: payload.status, headers: lowerCased(payload.headers ?? {}) };
    else if (payload.kind === 'chunk') {
      try {
        onText(payload.text, head);
      } catch (error) {
        cancel(error);
      }
    }
  };
  const onAbort = () => cancel(cancelled());

  const { listen } = await import('../../base/window-api');
  let unlisten: UnlistenFn;
  try {
    unlisten = await listen<StreamEvent>(STREAM_EVENT, onEvent);
  } catch (refusal) {
    throw hostRefusalFailure(refusal);
  }
  signal?.addEventListener('abort', onAbort, { once: true });
  try {
    if (signal?.aborted) throw cancelled();
    const proxied = { url: request.url, method: request.method || 'GET', headers: request.headers ?? {}, body: request.body ?? null };
    const answer = await invoke<{ status: number; headers?: Record<string, string> }>('plugin:proxy|stream', { streamId, request: proxied }).catch(
      (refusal: unknown) => {
        throw stoppedBy ?? hostRefusalFailure(refusal);
      },
    );
    if (stoppedBy !== undefined) throw stoppedBy;
    return { status: answer.status, headers: lowerCased(answer.headers ?? head.headers) };
  } finally {
    signal?.removeEventListener('abort', onAbort);
    unlisten();
  }
}

async function streamFromPage(request: TextRequest, onText: StreamTextHandler, signal?: AbortSignal): Promise<StreamHead> {
  const controller = new AbortController();
  const onAbort = () => controller.abort();
  signal?.addEventListener('abort', onAbort, { once: true });
  let response: Response;
  try {
    response = await fetch(request.url, { method: request.method || 'GET', headers: request.headers, body: request.body, signal: controller.signal });
  } catch (error) {
    signal?.removeEventListener('abort', onAbort);
    throw signal?.aborted ? cancelled() : fetchFailure(error);
  }
  const headers: Record<string, string> = {};
  response.headers.forEach((value, name) => {
    headers[name.toLowerCase()] = value;
  });
  const head = { status: response.status, headers };
  const reader = response.body?.getReader();
  const decoder = new TextDecoder('utf-8');
  let finished = false;
  try {
    if (!reader) {
      const text = await response.text();
      if (text) onText(text, head);
      finished = true;
      return head;
    }
    for (;;) {
      const { done, value } = await readPiece(reader, signal);
      const text = done ? decoder.decode() : decoder.decode(value, { stream: true });
      if (text) onText(text, head);
      if (done) {
        finished = true;
        return head;
      }
    }
  } finally {
    signal?.removeEventListener('abort', onAbort);
    // Stopping early (an abort, or a handler that threw) must not leave the connection open.
    if (!finished) void reader?.cancel().catch(() => undefined);
  }
}

/** The next piece of the body; an abort ends the wait at once, whatever the body does. */
async function readPiece(reader: ReadableStreamDefaultReader<Uint8Array>, signal?: AbortSignal) {
  let onAbort = () => {};
  const aborted = new Promise<never>((_resolve, reject) => {
    onAbort = () => reject(cancelled());
    if (signal?.aborted) onAbort();
    else signal?.addEventListener('abort', onAbort, { once: true });
  });
  try {
    return await Promise.race([reader.read(), aborted]);
  } catch (error) {
    if (error instanceof RequestFailure) throw error;
    throw signal?.aborted ? cancelled() : new RequestFailure(`读取响应失败: ${errorText(error)}`, { delivered: true });
  } finally {
    signal?.removeEventListener('abort', onAbort);
  }
}

function lowerCased(headers: Record<string, string>): Record<string, string> {
  return Object.fromEntries(Object.entries(headers).map(([name, value]) => [name.toLowerCase(), value]));
}
