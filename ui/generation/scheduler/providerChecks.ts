import type { ProviderConfig } from '../catalogs/providerConfig';
import { sendServiceRequest } from '../clients/serviceRequest';
import { errorText } from '../../base/plainObject';

export interface CheckOutcome {
  success: boolean;
  message: string;
}

export const UNKNOWN_PROVIDER = '未知的API提供商';
export const NOT_CONFIGURED = '未配置认证信息';
export const CHECK_FAILED = '连接测试失败';
export const CHECK_PASSED = '配置验证通过';
export const KEY_FORMAT_WRONG = '密钥格式不正确';
export const API_KEY_FORMAT_WRONG = 'API Key 格式不正确';

type Config = Partial<ProviderConfig> & Record<string, unknown>;

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

function pairCheck(missing: string, ok: string) {
  return (config: Config): CheckOutcome => {
    const access = text(config.accessKey);
    const secret = text(config.secretKey);
    if (!access || !secret) return { success: false, message: missing };
    if (access.length < 10 || secret.length < 10) return { success: false, message: KEY_FORMAT_WRONG };
    return { success: true, message: ok };
  };
}

function keyCheck(missing: string, ok: string) {
  return (config: Config): CheckOutcome => {
    const key = text(config.apiKey);
    if (!key) return { success: false, message: missing };
    if (key.length < 20) return { success: false, message: API_KEY_FORMAT_WRONG };
    return { success: true, message: ok };
  };
}

async function stableDiffusionCheck(config: Config, timeoutMs: number): Promise<CheckOutcome> {
  const base = text(config.baseUrl).replace(/\/+$/, '');
  if (!base) return { success: false, message: '请配置 Stable Diffusion 服务器地址' };
  try {
    const answer = await sendServiceRequest({
      url: `${base}/sdapi/v1/progress`,
      method: 'GET',
      headers: { 'Content-Type': 'application/json' },
      timeoutMs,
    });
    if (answer.status < 200 || answer.status > 299) return { success: false, message: `服务器返回错误: ${answer.status}` };
    return { success: true, message: 'Stable Diffusion 连接成功' };
  } catch (error) {
    return { success: false, message: `连接失败: ${errorText(error)}` };
  }
}

const checks: Readonly<Record<string, (config: Config, timeoutMs: number) => CheckOutcome | Promise<CheckOutcome>>> = {
  stableDiffusion: stableDiffusionCheck,
  doubao: pairCheck('请配置豆包的 Access Key 和 Secret Key', '豆包 API 密钥验证通过'),
  seedream: keyCheck('请配置即梦的 API Key', '即梦 API 密钥验证通过'),
  kling: pairCheck('请配置可灵的 Access Key 和 Secret Key', '可灵 API 密钥验证通过'),
  jimeng: pairCheck('请配置即梦的 AK 和 SK', '即梦 API 密钥验证通过'),
  midjourney: keyCheck('请配置 Midjourney 的 API Key', 'Midjourney API 密钥验证通过'),
  leonardoAI: keyCheck('请配置 Leonardo AI 的 API Key', 'Leonardo AI API 密钥验证通过'),
};

/** The provider's own check of its configuration (only Stable Diffusion asks its server). */
export function runProviderCheck(id: string, config: Config, timeoutMs: number): Promise<CheckOutcome> {
  const check = Object.hasOwn(checks, id) ? checks[id] : undefined;
  return Promise.resolve(check ? check(config, timeoutMs) : { success: true, message: CHECK_PASSED });
}
