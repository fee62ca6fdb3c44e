// A stand-in for the host's Volcengine proxy command in the interface's tests: it does what the
// host does (a bearer key, a pair exchanged for a short-lived ARK key, Jimeng signed per request)
// against the local fakes, signing with the fakes' own checked signature code. The host's real
// command is tested on its own (host/tests) and end to end (tests/desktop).
import { STATUS_CODES } from 'node:http';
import { beforeEach, vi } from 'vitest';
import { invoke, isHostAvailable } from '../base/bridge';
import { generationClock } from '../generation/clients/generationClock';
import type { Fakes } from '../../tests/fakes/index.mjs';
import { fakesWithConsole } from './fakesTestbed';
import { expectedSignature } from '../../tests/fakes/services/volcengine.mjs';

interface ProxyArgs {
  endpoint: string;
  body: string;
  apiKey: string | null;
  accessKey: string | null;
  secretKey: string | null;
  method: string;
  model: string | null;
  service: string;
}

function xDateNow(): string {
  return new Date().toISOString().replace(/[-:]/g, '').replace(/\.\d{3}/, '');
}

async function signedPost(url: string, body: string, accessKey: string, secretKey: string, region: string, service: string) {
  const target = new URL(url);
  const xDate = xDateNow();
  const headers = { 'content-type': 'application/json', host: target.host, 'x-date': xDate };
  const signedHeaders = 'content-type;host;x-date';
  const signature = expectedSignature({
    method: 'POST', host: target.host, path: target.pathname, search: target.search, headers, signedHeaders, body, xDate,
    secretKey, region, service,
  });
  return fetch(url, {
    method: 'POST',
    headers: { ...headers, authorization: `HMAC-SHA256 Credential=${accessKey}/${xDate.slice(0, 8)}/${region}/${service}/request, SignedHeaders=${signedHeaders}, Signature=${signature}` },
    body,
  });
}

async function answerOf(response: Response): Promise<string> {
  const text = await response.text();
  if (response.ok) return text;
  throw `API错误 (${response.status} ${STATUS_CODES[response.status] ?? '<unknown status code>'}): ${text}`;
}

/** An `invoke` for `volcano_ark_proxy` against the fakes. */
export function volcengineHostDouble(fakes: Fakes) {
  return async (command: string, raw: unknown): Promise<unknown> => {
    if (command !== 'volcano_ark_proxy') throw new Error(`the double serves volcano_ark_proxy only, not ${command}`);
    const args = raw as ProxyArgs;
    const endpoint = args.endpoint.replace(/^\/+/, '');
    if (args.service === 'visual') {
      if (!args.accessKey || !args.secretKey) throw '未提供有效的API认证信息（BearToken或AK/SK）';
      return answerOf(await signedPost(`${fakes.bases.jimeng}/${endpoint}`, args.body, args.accessKey, args.secretKey, 'cn-north-1', 'cv'));
    }
    let bearer = args.apiKey && args.apiKey.length > 10 ? args.apiKey : undefined;
    if (!bearer) {
      if (!args.accessKey || !args.secretKey) throw '未提供有效的API认证信息（BearToken或AK/SK）';
      const model = args.model || (args.body ? JSON.parse(args.body).model : '');
      if (!String(model).startsWith('ep-')) throw `火山方舟 AK/SK 只能调用推理接入点（ep-…），模型 ID 请改用 API Key: ${model}`;
      const exchange = JSON.stringify({ DurationSeconds: 86400, ResourceType: 'endpoint', ResourceIds: [model] });
      const issued = await signedPost(`${fakes.bases.volcOpenapi}/?Action=GetApiKey&Version=2024-01-01`, exchange,
        args.accessKey, args.secretKey, 'cn-beijing', 'ark');
      bearer = JSON.parse(await answerOf(issued)).Result.ApiKey as string;
    }
    const response = await fetch(`${fakes.bases.arkApi}/${endpoint}`, {
      method: args.method,
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${bearer}` },
      body: args.method === 'GET' ? undefined : args.body,
    });
    return answerOf(response);
  };
}

/**
 * The fakes and the host stand-in for a test file of the Volcengine clients, which mocks
 * '../base/bridge' itself. Each test starts with fresh fakes, the host present, no poll
 * waits, and the console lines collected.
 */
export function volcengineTestbed() {
  const testbed = fakesWithConsole();
  beforeEach(() => {
    vi.mocked(isHostAvailable).mockReturnValue(true);
    vi.mocked(invoke).mockReset();
    vi.mocked(invoke).mockImplementation(volcengineHostDouble(testbed.fakes()) as never);
    vi.spyOn(generationClock, 'sleep').mockResolvedValue();
  });
  return testbed;
}
