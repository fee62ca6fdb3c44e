import { invoke, isHostAvailable as shellHostAvailable } from '../../base/bridge';
import { Logger } from '../../base/logger';
import { generationClock } from './generationClock';
import type { GenerationResult } from './generationTypes';
import { errorMessage } from './generationTypes';
import { arkSignedHeaders, bearerHeaders, isUuidKey } from './requestSigning';
import { RequestFailure, asRequestFailure, fetchFailure, hostRefusalFailure, mayRetry, mayTryNextRoad } from './requestFailure';

export interface RequestOptions {
  method?: string;
  /** A record is sent as its JSON text; a text is sent unchanged. */
  body?: unknown;
  headers?: Record<string, string>;
  [other: string]: unknown;
}

export interface BaseGeneratorConfig {
  apiKey?: string;
  baseUrl?: string;
  providerName?: string;
  accessKey?: string;
  secretKey?: string;
}

interface ApiProxyResponse {
  status: number;
  headers: Record<string, string>;
  body: string;
}

export const DEFAULT_RETRIES = 3;
export const DEFAULT_TIMEOUT_MS = 60_000;
const MAX_RETRY_WAIT_MS = 8_000;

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

function parseJson(text: string, status?: number): unknown {
  try {
    return JSON.parse(text);
  } catch {
    throw new RequestFailure(`响应不是有效的JSON: ${text.slice(0, 200)}`, { delivered: true, status });
  }
}

function retryWaitMs(attempt: number): number {
  return Math.min(1000 * 2 ** attempt, MAX_RETRY_WAIT_MS);
}

/**
 * The shared base of the image and video service clients. Holds the client's
 * credentials and service base and decides how a request reaches the service:
 * through one of the host's proxy commands, or straight from the page.
 * Credentials live only in these fields and are never logged.
 */
export class BaseGenerator {
  apiKey = '';
  baseUrl = '';
  useProxy = true;
  accessKey?: string;
  secretKey?: string;
  providerName = 'unknown';
  /**
   * Only the ARK clients may use the ARK roads: any other client's key must
   * never be sent to the ARK service.
   */
  protected readonly usesArkRoads: boolean = false;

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

  private hasKeyPair(): boolean {
    return !!this.accessKey && !!this.secretKey;
  }

  /** Sends one request by the first road that applies and succeeds; throws on failure. */
  async request<T = unknown>(
    path: string,
    options: RequestOptions = {},
    retries = DEFAULT_RETRIES,
    timeoutMs = DEFAULT_TIMEOUT_MS,
  ): Promise<T> {
    const url = this.baseUrl + path;
    const method = options.method || 'GET';
    const body = bodyText(options.body);
    const inHost = this.isHostAvailable();

    if (this.usesArkRoads && isUuidKey(this.apiKey)) {
      if (inHost) {
        Logger.info(`[BaseGenerator.request] ${method} ${path} 经宿主火山引擎代理 (Bearer)`);
        try {
          return (await this.volcanoArkProxyRequest(
            path,
            body ?? '',
            this.apiKey,
            this.accessKey || null,
            this.secretKey || null,
            method,
          )) as T;
        } catch (error) {
          Logger.error(`[BaseGenerator] 火山引擎代理请求失败: ${errorMessage(error)}`);
          throw error;
        }
      }
      Logger.info(`[BaseGenerator.request] ${method} ${url} 直接请求 (Bearer)`);
      return (await this.bearerTokenRequest(url, options, timeoutMs)) as T;
    }

    if (this.usesArkRoads && this.hasKeyPair()) {
      try {
        if (inHost) {
          Logger.info(`[BaseGenerator.request] ${method} ${path} 经宿主火山引擎代理 (签名)`);
          return (await this.volcanoArkProxyRequest(path, body ?? '', null, this.accessKey!, this.secretKey!, method)) as T;
        }
        Logger.info(`[BaseGenerator.request] ${method} ${url} 页面签名请求`);
        return (await this.browserVolcanoArkRequest(url, body ?? '', this.accessKey!, this.secretKey!, method, timeoutMs)) as T;
      } catch (error) {
        Logger.warn(`[BaseGenerator] 火山引擎请求失败: ${errorMessage(error)}`);
        if (!mayTryNextRoad(method, error)) throw error;
      }
    }

    if (inHost && this.useProxy) {
      Logger.info(`[BaseGenerator.request] ${method} ${url} 经宿主代理`);
      try {
        return (await this.proxyRequest(path, options)) as T;
      } catch (error) {
        Logger.warn(`[BaseGenerator] 宿主代理请求失败: ${errorMessage(error)}`);
        if (!mayTryNextRoad(method, error)) throw error;
      }
    }

    Logger.info(`[BaseGenerator.request] ${method} ${url} 直接请求`);
    return (await this.directRequest(url, method, options, retries, timeoutMs)) as T;
  }

  postRequest<T = unknown>(path: string, body: unknown, options: RequestOptions = {}): Promise<T> {
    return this.request<T>(path, { method: 'POST', body, ...options });
  }

  getRequest<T = unknown>(path: string, options: RequestOptions = {}): Promise<T> {
    return this.request<T>(path, { method: 'GET', ...options });
  }

  async volcanoArkProxyRequest(
    path: string,
    bodyText: string,
    apiKey: string | null,
    accessKey: string | null,
    secretKey: string | null,
    method = 'POST',
  ): Promise<unknown> {
    let answer: unknown;
    try {
      answer = await invoke('volcano_ark_proxy', {
        endpoint: path,
        body: method.toUpperCase() === 'GET' ? '' : bodyText,
        apiKey: apiKey || null,
        accessKey: accessKey || null,
        secretKey: secretKey || null,
        method: method.toUpperCase(),
      });
    } catch (refusal) {
      throw hostRefusalFailure(refusal);
    }
    return typeof answer === 'string' ? parseJson(answer, 200) : answer;
  }

  async bearerTokenRequest(url: string, options: RequestOptions, timeoutMs = DEFAULT_TIMEOUT_MS): Promise<unknown> {
    const method = options.method || 'GET';
    const body = bodyText(options.body);
    const init: RequestInit = { method, headers: mergeHeaders(bearerHeaders(this.apiKey), options.headers) };
    if (body !== undefined) init.body = body;
    return this.fetchWithin(url, init, timeoutMs, async (response) => {
      const text = await response.text();
      if (response.status < 200 || response.status > 299) {
        throw new RequestFailure(`请求失败 (${response.status}): ${text}`, { delivered: true, status: response.status });
      }
      return parseJson(text, response.status);
    });
  }

  async browserVolcanoArkRequest(
    url: string,
    bodyText: string,
    accessKey: string,
    secretKey: string,
    method = 'POST',
    timeoutMs = DEFAULT_TIMEOUT_MS,
  ): Promise<unknown> {
    const upper = method.toUpperCase();
    const body = upper === 'GET' ? '' : bodyText;
    const headers = await arkSignedHeaders(accessKey, secretKey, upper, url, body);
    const init: RequestInit = { method: upper, headers };
    if (upper !== 'GET') init.body = body;
    return this.fetchWithin(url, init, timeoutMs, async (response) => {
      const text = await response.text();
      if (response.status < 200 || response.status > 299) {
        throw new RequestFailure(`认证失败: ${text}`, { delivered: true, status: response.status });
      }
      return parseJson(text, response.status);
    });
  }

  async proxyRequest(path: string, options: RequestOptions): Promise<unknown> {
    const body = bodyText(options.body);
    const request: Record<string, unknown> = {
      url: this.baseUrl + path,
      method: options.method || 'GET',
      headers: mergeHeaders({ 'Content-Type': 'application/json' }, options.headers),
    };
    if (body !== undefined) request.body = body;
    let response: ApiProxyResponse;
    try {
      response = await invoke<ApiProxyResponse>('api_proxy', { request });
    } catch (refusal) {
      throw hostRefusalFailure(refusal);
    }
    if (response.status >= 400) {
      throw new RequestFailure(`API Error: ${response.status} - ${response.body}`, {
        delivered: true,
        status: response.status,
      });
    }
    return parseJson(response.body, response.status);
  }

  async directRequest(
    url: string,
    method: string,
    options: RequestOptions,
    retries = DEFAULT_RETRIES,
    timeoutMs = DEFAULT_TIMEOUT_MS,
  ): Promise<unknown> {
    const body = bodyText(options.body);
    const { method: _method, body: _body, headers: extraHeaders, ...fetchFields } = options;
    const headers = mergeHeaders(
      { 'Content-Type': 'application/json', Authorization: `Bearer ${this.apiKey}` },
      extraHeaders,
    );
    for (let attempt = 0; ; attempt += 1) {
      try {
        const init: RequestInit = { ...(fetchFields as RequestInit), method, headers };
        if (body !== undefined) init.body = body;
        return await this.fetchWithin(url, init, timeoutMs, async (answer) => {
          const text = await answer.text();
          if (answer.status < 200 || answer.status > 299) {
            throw new RequestFailure(`API Error: ${answer.status} - ${text}`, { delivered: true, status: answer.status });
          }
          return parseJson(text, answer.status);
        });
      } catch (error) {
        const failure = asRequestFailure(error);
        if (attempt >= retries || !mayRetry(method, failure)) throw failure;
        Logger.warn(`[BaseGenerator] 第 ${attempt + 1} 次请求失败，稍后重试: ${failure.message}`);
        await generationClock.sleep(retryWaitMs(attempt));
      }
    }
  }

  /**
   * One fetch under an abort timer. The timer covers reading the answer too,
   * so a service that stalls mid-answer cannot hold the attempt forever.
   */
  private async fetchWithin<R>(
    url: string,
    init: RequestInit,
    timeoutMs: number,
    read: (response: Response) => Promise<R>,
  ): Promise<R> {
    const controller = new AbortController();
    const timer = generationClock.setTimer(() => controller.abort(), timeoutMs);
    try {
      const response = await fetch(url, { ...init, signal: controller.signal });
      return await read(response);
    } catch (error) {
      if (error instanceof RequestFailure) throw error;
      if (controller.signal.aborted) {
        throw new RequestFailure(`请求超时 (${timeoutMs}ms)`, { delivered: true, aborted: true });
      }
      throw fetchFailure(error);
    } finally {
      generationClock.clearTimer(timer);
    }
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
