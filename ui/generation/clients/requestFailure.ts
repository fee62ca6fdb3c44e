import { errorText } from '../../base/plainObject';
/**
 * A failed request, with what is known about whether it reached the service.
 * Paid submissions must not be sent twice, so a POST is only sent again when
 * the service surely did not take it.
 */
export class RequestFailure extends Error {
  /** false only when the request surely never reached the service. */
  readonly delivered: boolean;
  readonly status?: number;
  readonly aborted: boolean;

  constructor(message: string, details: { delivered: boolean; status?: number; aborted?: boolean }) {
    super(message);
    this.name = 'RequestFailure';
    this.delivered = details.delivered;
    this.status = details.status;
    this.aborted = details.aborted ?? false;
  }
}

/** Statuses that say the service did not do the work and asks to be called again later. */
const transientStatuses = new Set([429, 502, 503, 504]);
// Transport failures before anything was sent: the peer was never reached or the secure channel never opened.
const notConnectedPattern =
  /could ?n[o']t connect|failed to connect|connection refused|could ?n[o']t resolve|resolve host|resolve proxy|network is unreachable|no route to host|ssl|tls|certificate|invalid url|unsupported protocol|bad\/illegal format|malformed/i;

function isSubmission(method: string): boolean {
  const upper = method.toUpperCase();
  return upper !== 'GET' && upper !== 'HEAD';
}

export function asRequestFailure(error: unknown): RequestFailure {
  if (error instanceof RequestFailure) return error;
  if (error instanceof Error) return new RequestFailure(error.message, { delivered: true });
  return new RequestFailure(String(error), { delivered: true });
}

/**
 * May the same request be sent again? The one rule for every client. A
 * submission is paid work: it goes again only when it surely never reached the
 * service, or the service answered that it did no work (429, 502, 503, 504);
 * never after a time limit, when the service may already be working on it.
 * A read goes again after any failure but a refusal of the request itself (a
 * 4xx other than 408 and 429), which would only be refused again.
 */
export function mayRetry(method: string, error: unknown): boolean {
  const failure = asRequestFailure(error);
  if (!isSubmission(method)) return !(failure.status !== undefined && refusedReadStatus(failure.status));
  if (failure.aborted) return false;
  if (!failure.delivered) return true;
  return failure.status !== undefined && transientStatuses.has(failure.status);
}

function refusedReadStatus(status: number): boolean {
  return status >= 400 && status < 500 && status !== 408 && status !== 429;
}

const answeredStatusPattern = /^API错误 \((\d{3})/;

/**
 * Reads a host proxy command's refusal text. The host answers plain texts:
 * "API错误 (<status> ...)" for an answered bad status, "读取响应失败: ..." when the
 * answer broke off, "...请求失败: <error>" when sending failed; any other refusal
 * (missing credentials, bridge refusal) happens before anything is sent.
 */
export function hostRefusalFailure(error: unknown): RequestFailure {
  const text = errorText(error);
  const answered = answeredStatusPattern.exec(text);
  if (answered) return new RequestFailure(text, { delivered: true, status: Number(answered[1]) });
  if (text.startsWith('读取响应失败')) return new RequestFailure(text, { delivered: true });
  if (/^(火山引擎)?API请求失败/.test(text)) return new RequestFailure(text, { delivered: !notConnectedPattern.test(text) });
  return new RequestFailure(text, { delivered: false });
}

/** A failure thrown by fetch itself: an abort, or a network failure before any answer. */
export function fetchFailure(error: unknown): RequestFailure {
  if (error instanceof RequestFailure) return error;
  const name = (error as { name?: unknown } | null)?.name;
  const message = errorText(error);
  if (name === 'AbortError' || name === 'TimeoutError') {
    return new RequestFailure(message || '请求超时', { delivered: true, aborted: true });
  }
  if (error instanceof TypeError) return new RequestFailure(message, { delivered: false });
  return new RequestFailure(message, { delivered: true });
}
