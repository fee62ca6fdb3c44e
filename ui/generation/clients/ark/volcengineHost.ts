// The host's Volcengine road: the ARK model API with a bearer key or a short-lived key the
// host gets for the access-key pair, and Jimeng's visual API signed per request. The secret
// goes to the host only; it never travels in a header.
import { invoke, isHostAvailable } from '../../../base/bridge';
import { RequestFailure, hostRefusalFailure } from '../requestFailure';
import { DEFAULT_TIMEOUT_MS, withinTimeLimit } from '../serviceRequest';
import { volcengineHostRefusal } from './volcengineRefusal';

export interface VolcengineHostCall {
  /** "ark": the model API; "visual": Jimeng's API. */
  service: 'ark' | 'visual';
  /** Below the service's base: "/images/generations", "?Action=...". */
  endpoint: string;
  method: 'GET' | 'POST';
  body?: string;
  apiKey?: string;
  accessKey?: string;
  secretKey?: string;
  /** The endpoint a pair's key is issued for, when the body does not name it. */
  model?: string;
  timeoutMs?: number;
}

export const NEEDS_HOST = '火山引擎 AK/SK 请求由桌面程序签名，浏览器中无法发送（火山方舟可改用 API Key）';

/** Sends through the host and answers the service's JSON; a refusal carries the service's message. */
export async function sendThroughVolcengineHost<T = unknown>(call: VolcengineHostCall): Promise<T> {
  if (!isHostAvailable()) throw new RequestFailure(NEEDS_HOST, { delivered: false });
  const answer = await withinTimeLimit(async () => {
    try {
      return await invoke<string>('volcano_ark_proxy', {
        endpoint: call.endpoint,
        body: call.method === 'GET' ? '' : (call.body ?? ''),
        apiKey: call.apiKey || null,
        accessKey: call.accessKey || null,
        secretKey: call.secretKey || null,
        method: call.method,
        model: call.model || null,
        service: call.service,
      });
    } catch (refusal) {
      const failure = hostRefusalFailure(refusal);
      throw new RequestFailure(volcengineHostRefusal(failure.message), {
        delivered: failure.delivered,
        status: failure.status,
        aborted: failure.aborted,
      });
    }
  }, call.timeoutMs ?? DEFAULT_TIMEOUT_MS);
  if (typeof answer !== 'string') return answer as T;
  try {
    return JSON.parse(answer) as T;
  } catch {
    throw new RequestFailure(`响应不是有效的JSON: ${answer.slice(0, 200)}`, { delivered: true, status: 200 });
  }
}
