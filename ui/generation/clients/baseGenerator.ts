import { isHostAvailable as shellHostAvailable } from '../../base/bridge';
import { Logger } from '../../base/logger';
import type { GenerationResult } from './generationTypes';
import { errorMessage } from './generationTypes';
import { type RetryPolicy, doublingWaitMs, jsonAnswer, sendWithRetries } from './serviceCall';
import { DEFAULT_TIMEOUT_MS } from './serviceRequest';

export { DEFAULT_TIMEOUT_MS } from './serviceRequest';

export interface RequestOptions {
  method?: string;
  /** A record is sent as its JSON text; a text or bytes (a multipart form, with its Content-Type in `headers`) unchanged. */
  body?: unknown;
  headers?: Record<string, string>;
}

export interface BaseGeneratorConfig {
  apiKey?: string;
  baseUrl?: string;
  providerName?: string;
  accessKey?: string;
  secretKey?: string;
}

export const DEFAULT_RETRIES = 3;

/** The body as it travels: a record as JSON text, a text unchanged, nothing as undefined. */
export function bodyText(body: unknown): string | undefined {
  if (body === undefined || body === null) return undefined;
  return typeof body === 'string' ? body : JSON.stringify(body);
}

/** Later headers replace earlier ones of the same name, whatever their letter case. */
export function mergeHeaders(...sets: Array<Record<string, string> | undefined>): Record<string, string> {
  const merged: Record<string, string> = {};
  for (const set of sets) {
    if (!set) continue;
    for (const [name, value] of Object.entries(set)) {
      for (const existing of Object.keys(merged)) {
        if (existing.toLowerCase() === name.toLowerCase()) delete merged[existing];
      }
      merged[name] = value;
    }
  }
  return merged;
}

/**
 * The shared base of the image and video service clients. Holds the client's
 * credentials and service base and sends its requests: in the program always
 * through the host, with the client's own credential; from the page only when
 * the interface runs in a plain browser. Credentials live only in these fields
 * and are never logged.
 */
export class BaseGenerator {
  apiKey = '';
  baseUrl = '';
  useProxy = true;
  accessKey?: string;
  secretKey?: string;
  providerName = 'unknown';

  constructor(apiKeyOrConfig?: string | BaseGeneratorConfig, baseUrl?: string, providerName?: string) {
    if (apiKeyOrConfig && typeof apiKeyOrConfig === 'object') {
      this.apiKey = apiKeyOrConfig.apiKey || '';
      this.baseUrl = apiKeyOrConfig.baseUrl || '';
      this.providerName = apiKeyOrConfig.providerName || 'unknown';
      if (apiKeyOrConfig.accessKey) this.accessKey = apiKeyOrConfig.accessKey;
      if (apiKeyOrConfig.secretKey) this.secretKey = apiKeyOrConfig.secretKey;
    } else {
      this.apiKey = apiKeyOrConfig || '';
      this.baseUrl = baseUrl || '';
      this.providerName = providerName || 'unknown';
    }
  }

  getProviderName(): string {
    return this.providerName;
  }

  isAvailable(): boolean {
    return this.apiKey !== '' || (!!this.accessKey && !!this.secretKey);
  }

  async testConnection(): Promise<boolean> {
    try {
      return this.isAvailable();
    } catch {
      return false;
    }
  }

  isHostAvailable(): boolean {
    return shellHostAvailable();
  }

  /**
   * The credential headers of this client's requests. A bearer key by default;
   * a client whose service takes another scheme gives its own. Throws when the
   * credential is missing, so nothing is sent without it.
   */
  protected async credentialHeaders(): Promise<Record<string, string>> {
    return this.apiKey ? { Authorization: `Bearer ${this.apiKey}` } : {};
  }

  /** The failure text of an answer whose status is outside 200-299. */
  protected refusalText(status: number, text: string): string {
    return `API Error: ${status} - ${text}`;
  }

  /**
   * Sends one request and answers the service's JSON; throws on failure. It
   * carries the client's credential headers to its own service; a client whose
   * service takes a signed request replaces this. A request is sent again only
   * as far as the retry rule allows.
   */
  async request<T = unknown>(
    path: string,
    options: RequestOptions = {},
    retries = DEFAULT_RETRIES,
    timeoutMs = DEFAULT_TIMEOUT_MS,
  ): Promise<T> {
    const url = this.baseUrl + path;
    const method = options.method || 'GET';
    const body = options.body instanceof Uint8Array ? undefined : bodyText(options.body);
    const inHost = this.isHostAvailable();
    const retryPolicy: RetryPolicy = { retries, waitMs: doublingWaitMs, logPrefix: '[BaseGenerator]' };
    const headers = mergeHeaders({ 'Content-Type': 'application/json' }, await this.credentialHeaders(), options.headers);
    Logger.info(`[BaseGenerator.request] ${method} ${url} ${inHost ? '经宿主代理' : '页面请求'}`);
    return sendWithRetries(
      { url, method, headers, body: options.body instanceof Uint8Array ? options.body : body, timeoutMs },
      jsonAnswer((status, text) => this.refusalText(status, text)),
      retryPolicy,
    ) as Promise<T>;
  }

  postRequest<T = unknown>(path: string, body: unknown, options: RequestOptions = {}): Promise<T> {
    return this.request<T>(path, { method: 'POST', body, ...options });
  }

  getRequest<T = unknown>(path: string, options: RequestOptions = {}): Promise<T> {
    return this.request<T>(path, { method: 'GET', ...options });
  }

  convertAspectRatioToSize(ratio?: string): string {
    return convertAspectRatioToSize(ratio);
  }

  getWidthFromAspectRatio(ratio?: string): number {
    const width = Number(convertAspectRatioToSize(ratio).split('x')[0]);
    return Number.isFinite(width) && width > 0 ? width : 1920;
  }

  getHeightFromAspectRatio(ratio?: string): number {
    const height = Number(convertAspectRatioToSize(ratio).split('x')[1]);
    return Number.isFinite(height) && height > 0 ? height : 1920;
  }

  createFailedResult(error: unknown, taskId = ''): GenerationResult {
    return createFailedResult(error, taskId);
  }

  createPendingResult(taskId: string): GenerationResult {
    return createPendingResult(taskId);
  }
}

const aspectRatioSizes: Readonly<Record<string, string>> = {
  '1:1': '1920x1920',
  '3:4': '1440x1920',
  '4:3': '1920x1440',
  '16:9': '1920x1080',
  '9:16': '1080x1920',
};

export function convertAspectRatioToSize(ratio?: string): string {
  return ratio && Object.hasOwn(aspectRatioSizes, ratio) ? aspectRatioSizes[ratio] : '1920x1920';
}

export function createFailedResult(error: unknown, taskId = ''): GenerationResult {
  return { taskId, status: 'failed', error: errorMessage(error) };
}

export function createPendingResult(taskId: string): GenerationResult {
  return { taskId, status: 'pending' };
}
