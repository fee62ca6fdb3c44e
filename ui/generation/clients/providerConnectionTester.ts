import { type ServiceAnswer, sendServiceRequest } from './serviceRequest';
import type { ProviderConfig } from '../catalogs/providerConfig';
import { getProviderInfo } from '../catalogs/providerSettingsCatalog';
import { errorText } from '../../base/plainObject';

export interface ConnectionTestResult {
  success: boolean;
  message: string;
  provider: string;
  timestamp: Date;
  details?: unknown;
}

export const PROBE_TIMEOUT_MS = 8000;

type CheckAnswer = { success: boolean; message: string };
type TesterConfig = Partial<ProviderConfig> & Record<string, unknown>;

function filled(value: unknown): boolean {
  return typeof value === 'string' && value !== '';
}

const failureText = (error: unknown) => errorText(error, '未知错误');

/** One GET that carries no credential; its body is not needed. */
async function probeGet(url: string, timeoutMs?: number, headers: Record<string, string> = {}): Promise<{ ok: boolean; status: number }> {
  const answer = await sendServiceRequest({ url, method: 'GET', headers, timeoutMs });
  return { ok: answer.status >= 200 && answer.status <= 299, status: answer.status };
}

/** Reachability of a configured base address; 401 and 403 still prove the service is there. */
async function probeBase(label: string, config: TesterConfig, success: string, timeoutMs?: number): Promise<CheckAnswer> {
  if (!filled(config.baseUrl)) return { success: true, message: success };
  try {
    const answer = await probeGet(String(config.baseUrl), timeoutMs);
    if (answer.ok || answer.status === 401 || answer.status === 403) return { success: true, message: success };
    return { success: false, message: `${label} 服务响应异常: ${answer.status}` };
  } catch (error) {
    return { success: false, message: `${label} 连接失败: ${failureText(error)}` };
  }
}

function needKeyPair(config: TesterConfig, missing: string, success: string): CheckAnswer {
  return filled(config.accessKey) && filled(config.secretKey) ? { success: true, message: success } : { success: false, message: missing };
}

function needApiKey(config: TesterConfig, success: string): CheckAnswer {
  return filled(config.apiKey) ? { success: true, message: success } : { success: false, message: 'API Key 不能为空' };
}

async function checkStableDiffusion(config: TesterConfig): Promise<CheckAnswer> {
  const saved = { success: true, message: 'Stable Diffusion 配置保存成功' };
  if (!filled(config.baseUrl)) return saved;
  try {
    const answer = await probeGet(`${config.baseUrl}/sdapi/v1/progress`, undefined, { 'Content-Type': 'application/json' });
    return answer.ok ? { success: true, message: 'Stable Diffusion 连接成功' } : saved;
  } catch (error) {
    return { success: false, message: `无法连接到 Stable Diffusion: ${failureText(error)}` };
  }
}

const keyOnlyNames: Readonly<Record<string, string>> = {
  midjourney: 'Midjourney',
  leonardoAI: 'Leonardo AI',
  recraftAI: 'Recraft AI',
  ideogram: 'Ideogram',
  stabilityAI: 'Stability AI',
};

const probedProviders = new Set([
  'openai',
  'anthropicClaude',
  'googleGemini',
  'aliyunQwen',
  'runway',
  'pika',
  'luma',
  'haiper',
  'minimax',
  'sora',
  'flux',
]);

async function runCheck(id: string, config: TesterConfig): Promise<CheckAnswer> {
  switch (id) {
    case 'doubao':
      return needKeyPair(config, 'Access Key 和 Secret Key 不能为空', '豆包AI连接配置验证通过');
    case 'seedream':
      return needApiKey(config, '即梦AI连接配置验证通过');
    case 'kling':
      return needKeyPair(config, 'Access Key 和 Secret Key 不能为空', '可灵AI连接配置验证通过');
    case 'jimeng':
      return needKeyPair(config, 'AK 和 SK 不能为空', '即梦AI连接配置验证通过');
    case 'adobe':
      return needKeyPair(config, 'Client ID 和 Client Secret 不能为空', 'Adobe Firefly 配置验证通过');
    case 'stableDiffusion':
      return checkStableDiffusion(config);
    case 'baiduWenxin': {
      const keys = needKeyPair(config, 'API Key 和 Secret Key 不能为空', '百度文心连接配置验证通过');
      return keys.success ? probeBase('百度文心', config, keys.message) : keys;
    }
  }
  if (Object.hasOwn(keyOnlyNames, id)) return needApiKey(config, `${keyOnlyNames[id]} 配置验证通过`);
  if (probedProviders.has(id)) {
    const keys = needApiKey(config, `${id} 连接配置验证通过`);
    return keys.success ? probeBase(id, config, keys.message, PROBE_TIMEOUT_MS) : keys;
  }
  const info = getProviderInfo(id)!;
  const missing = info.authFields.find((field) => field.required && !filled(config[field.key]));
  return missing ? { success: false, message: `${missing.label} 不能为空` } : { success: true, message: `${info.name} 配置验证通过` };
}

/** Checks one settings-catalog provider's configuration and, for some, that its base address answers. */
export class ProviderConnectionTester {
  private static instance: ProviderConnectionTester | undefined;

  static getInstance(): ProviderConnectionTester {
    ProviderConnectionTester.instance ??= new ProviderConnectionTester();
    return ProviderConnectionTester.instance;
  }

  async testConnection(provider: string, config: TesterConfig | null | undefined): Promise<ConnectionTestResult> {
    const settings = config ?? {};
    if (!getProviderInfo(provider)) {
      return { success: false, message: `未知的API提供商: ${provider}`, provider, timestamp: new Date() };
    }
    try {
      const answer = await runCheck(provider, settings);
      return { ...answer, provider, timestamp: new Date() };
    } catch (error) {
      return {
        success: false,
        message: `连接测试失败: ${failureText(error)}`,
        provider,
        timestamp: new Date(),
        details: error,
      };
    }
  }

  /** One request to a provider's configured base, with its bearer key when it has one. */
  async makeRequest(request: {
    provider: string;
    method: string;
    endpoint: string;
    data?: unknown;
    config: TesterConfig;
  }): Promise<ServiceAnswer> {
    const info = getProviderInfo(request.provider);
    if (!info) throw new Error(`未知的API提供商: ${request.provider}`);
    const headers: Record<string, string> = { 'Content-Type': 'application/json' };
    if (info.authType === 'bearer' && filled(request.config.apiKey)) headers.Authorization = `Bearer ${request.config.apiKey}`;
    const url = filled(request.config.baseUrl) ? `${request.config.baseUrl}${request.endpoint}` : request.endpoint;
    const method = request.method.toUpperCase();
    return sendServiceRequest({ url, method, headers, body: method === 'GET' ? undefined : JSON.stringify(request.data) });
  }
}

export const providerConnectionTester = ProviderConnectionTester.getInstance();
