// How a request reaches the ARK model API. Model calls take only "Authorization: Bearer
// <API key>" (https://www.volcengine.com/docs/82379/1541523, read 2026-12-18). In the program
// every request goes through the host: with the API key, or with the access-key pair the host
// exchanges for a short-lived key. In a plain browser only the API key can be used.
import { isHostAvailable } from '../../../base/bridge';
import { ARK_API_BASE, serviceBase } from '../../catalogs/serviceBases';
import { RequestFailure } from '../requestFailure';
import { type RetryPolicy, doublingWaitMs, jsonAnswer, sendWithRetries, withRetries } from '../serviceCall';
import { DEFAULT_TIMEOUT_MS } from '../serviceRequest';
import { NEEDS_HOST, sendThroughVolcengineHost } from './volcengineHost';
import { volcengineRefusal } from './volcengineRefusal';

export interface ArkCredentials {
  apiKey?: string;
  accessKey?: string;
  secretKey?: string;
}

export interface ArkRequestOptions {
  method: 'GET' | 'POST';
  /** A record travels as its JSON text. */
  body?: unknown;
  /** The endpoint or model the request serves: a pair's key is issued for it. */
  model: string;
  timeoutMs?: number;
  retries?: number;
}

export const NO_ARK_CREDENTIAL = '请先配置火山方舟的 API Key（或 AK/SK）';

function jsonText(body: unknown): string | undefined {
  if (body === undefined || body === null) return undefined;
  return typeof body === 'string' ? body : JSON.stringify(body);
}

/** Sends one ARK request and answers its JSON; a refusal carries the service's message. */
export function arkRequest<T = unknown>(credentials: ArkCredentials, path: string, options: ArkRequestOptions): Promise<T> {
  const { method, model } = options;
  const body = jsonText(options.body);
  const timeoutMs = options.timeoutMs ?? DEFAULT_TIMEOUT_MS;
  const policy: RetryPolicy = { retries: options.retries ?? 3, waitMs: doublingWaitMs, logPrefix: '[ARK]' };
  const hasPair = !!credentials.accessKey && !!credentials.secretKey;
  if (!credentials.apiKey && !hasPair) return Promise.reject(new RequestFailure(NO_ARK_CREDENTIAL, { delivered: false }));

  if (isHostAvailable()) {
    const call = { service: 'ark' as const, endpoint: path, method, body, model, timeoutMs };
    const credential = credentials.apiKey
      ? { apiKey: credentials.apiKey }
      : { accessKey: credentials.accessKey, secretKey: credentials.secretKey };
    return withRetries(method, () => sendThroughVolcengineHost<T>({ ...call, ...credential }), policy);
  }
  if (!credentials.apiKey) return Promise.reject(new RequestFailure(NEEDS_HOST, { delivered: false }));
  return sendWithRetries<T>(
    {
      url: serviceBase('ark', ARK_API_BASE) + path,
      method,
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${credentials.apiKey}` },
      body,
      timeoutMs,
    },
    jsonAnswer(volcengineRefusal),
    policy,
  );
}
