import { STABLE_DIFFUSION_LOCAL_BASE } from './serviceBases';

export type ProviderConfigField = 'apiKey' | 'accessKey' | 'secretKey' | 'baseUrl' | 'groupId';

export interface AuthField {
  /** The `ProviderConfig` field the input fills. */
  key: ProviderConfigField;
  label: string;
  type: 'password' | 'text';
  placeholder: string;
  required: boolean;
}

export interface ProviderInfo {
  id: string;
  name: string;
  description: string;
  color: string;
  authType: 'bearer' | 'aksk';
  authFields: AuthField[];
  supportsImageGeneration: boolean;
  supportsVideoGeneration: boolean;
}

/** An example of the key's shape only; it is no key. */
export const ARK_KEY_PLACEHOLDER = '例如 xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx (UUID格式)';
export const API_KEY_PLACEHOLDER = '请输入API Key';
/** The shape of the Jimeng pair, written as one text. */
export const JIMENG_PAIR_PLACEHOLDER = '火山引擎 AccessKeyID:SecretAccessKey';
export const HUAWEI_MAAS_PLACEHOLDER = '请输入华为云 MAAS API Key';

export const ANTHROPIC_BASE = 'https://api.anthropic.com';
export const GEMINI_BASE = 'https://generativelanguage.googleapis.com';
export const BAIDU_BASE = 'https://aip.baidubce.com';
export const DASHSCOPE_BASE = 'https://dashscope.aliyuncs.com';

function apiKey(label: string, placeholder = API_KEY_PLACEHOLDER, required = true): AuthField {
  return { key: 'apiKey', label, type: 'password', placeholder, required };
}

function baseUrl(placeholder: string): AuthField {
  return { key: 'baseUrl', label: 'Base URL', type: 'text', placeholder, required: false };
}

const arkKey = () => apiKey('API Key (Bearer Token)', ARK_KEY_PLACEHOLDER);

function bearer(
  id: string,
  name: string,
  description: string,
  color: string,
  authFields: AuthField[],
  image: boolean,
  video: boolean,
): ProviderInfo {
  return { id, name, description, color, authType: 'bearer', authFields, supportsImageGeneration: image, supportsVideoGeneration: video };
}

/** A provider signed in with two keys, named as the service names them. */
function keyPair(
  id: string,
  name: string,
  description: string,
  color: string,
  [accessLabel, secretLabel]: [string, string],
  image: boolean,
  video: boolean,
): ProviderInfo {
  const field = (key: 'accessKey' | 'secretKey', label: string, type: AuthField['type']): AuthField => ({ key, label, type, placeholder: `请输入${label}`, required: true });
  return {
    id, name, description, color, authType: 'aksk',
    authFields: [field('accessKey', accessLabel, 'text'), field('secretKey', secretLabel, 'password')],
    supportsImageGeneration: image, supportsVideoGeneration: video,
  };
}

function deepFreeze<T>(value: T): T {
  if (value && typeof value === 'object') {
    for (const inner of Object.values(value)) deepFreeze(inner);
    Object.freeze(value);
  }
  return value;
}

/** Every provider the settings know, with the fields of its credential form, in display order. */
export const ProviderSettingsCatalog: readonly ProviderInfo[] = deepFreeze([
  bearer('doubao', '豆包AI', '字节跳动豆包大模型 (ARK API)', '#007AFF', [arkKey()], true, true),
  bearer('seedream', '即梦AI', '即梦AI生成平台 (ARK API)', '#FF6B35', [arkKey()], true, true),
  keyPair('kling', '可灵AI', '快手可灵视频生成', '#00C853', ['Access Key', 'Secret Key'], true, true),
  // One field read as "AK:SK": the host signs Jimeng's requests with the pair, which is sent nowhere.
  bearer('jimeng', '即梦AI', '即梦AI图片与视频生成 (火山引擎视觉智能 API)', '#9C27B0', [apiKey('AK:SK', JIMENG_PAIR_PLACEHOLDER)], true, true),
  bearer('doubao-video', '豆包视频生成', '豆包视频生成 (使用豆包AI配置)', '#007AFF', [arkKey()], false, true),
  bearer(
    'stableDiffusion',
    'Stable Diffusion',
    '开源图片生成模型',
    '#FF9800',
    [apiKey('API Key', API_KEY_PLACEHOLDER, false), baseUrl(STABLE_DIFFUSION_LOCAL_BASE)],
    true,
    false,
  ),
  bearer('midjourney', 'Midjourney', 'Midjourney图片生成', '#4A90D9', [apiKey('API Key')], true, false),
  bearer('leonardoAI', 'Leonardo AI', 'Leonardo AI图片生成', '#10B981', [apiKey('API Key')], true, false),
  bearer('recraftAI', 'Recraft AI', 'Recraft AI图片生成', '#6366F1', [apiKey('API Key')], true, false),
  bearer('ideogram', 'Ideogram', 'Ideogram图片生成', '#EC4899', [apiKey('API Key')], true, false),
  bearer('stabilityAI', 'Stability AI', 'Stability AI官方API', '#F59E0B', [apiKey('API Key')], true, true),
  bearer('openai', 'OpenAI', 'OpenAI DALL-E图片生成', '#10A37F', [apiKey('API Key')], true, false),
  bearer(
    'anthropicClaude',
    'Anthropic Claude',
    'Anthropic Claude 大语言模型',
    '#D97706',
    [apiKey('API Key', '请输入 Anthropic API Key'), baseUrl(ANTHROPIC_BASE)],
    false,
    false,
  ),
  bearer(
    'googleGemini',
    'Google Gemini',
    'Google Gemini 大语言模型',
    '#4285F4',
    [apiKey('API Key', '请输入 Gemini API Key'), baseUrl(GEMINI_BASE)],
    false,
    false,
  ),
  {
    id: 'baiduWenxin',
    name: '百度文心一言',
    description: '百度文心大语言模型',
    color: '#2563EB',
    authType: 'aksk',
    authFields: [
      { key: 'accessKey', label: 'API Key', type: 'text', placeholder: '请输入文心 API Key', required: true },
      { key: 'secretKey', label: 'Secret Key', type: 'password', placeholder: '请输入文心 Secret Key', required: true },
      baseUrl(BAIDU_BASE),
    ],
    supportsImageGeneration: false,
    supportsVideoGeneration: false,
  },
  bearer(
    'aliyunQwen',
    '阿里通义千问',
    '阿里云通义千问大语言模型',
    '#FF6A00',
    [apiKey('API Key', '请输入 DashScope API Key'), baseUrl(DASHSCOPE_BASE)],
    false,
    false,
  ),
  bearer('runway', 'Runway', 'Runway视频生成AI', '#FF2D55', [apiKey('API Key')], false, true),
  bearer('pika', 'Pika Labs', 'Pika视频生成AI', '#7C3AED', [apiKey('API Key')], false, true),
  bearer('luma', 'Luma AI', 'Luma视频生成AI', '#06B6D4', [apiKey('API Key')], false, true),
  bearer('haiper', 'Haiper AI', 'Haiper视频生成AI', '#8B5CF6', [apiKey('API Key')], false, true),
  bearer(
    'minimax',
    'MiniMax',
    'MiniMax AI图片和视频生成',
    '#EC4899',
    [apiKey('API Key'), { key: 'groupId', label: 'Group ID', type: 'text', placeholder: '请输入Group ID', required: true }],
    true,
    true,
  ),
  bearer('hailuo', 'Hailuo', '海螺AI视频生成', '#10B981', [apiKey('API Key')], true, true),
  // Firefly takes an OAuth client (id and secret) that buys short-lived access tokens.
  keyPair('adobe', 'Adobe Firefly', 'Adobe Firefly图片和视频生成', '#FF0000', ['Client ID', 'Client Secret'], true, true),
  bearer('sora', 'OpenAI Sora', 'OpenAI Sora视频生成', '#10A37F', [apiKey('API Key')], false, true),
  bearer('flux', 'Flux AI', 'Flux AI图片生成', '#3B82F6', [apiKey('API Key')], true, false),
  bearer('huawei', '华为云 ModelArts', '华为云 ModelArts MaaS 视频生成 (Wan2.2)', '#D4321B', [apiKey('API Key (MAAS)', HUAWEI_MAAS_PLACEHOLDER)], false, true),
  bearer('huaweiVideo', '华为云视频生成', '华为云 ModelArts Wan2.2 文生视频', '#D4321B', [apiKey('API Key (MAAS)', HUAWEI_MAAS_PLACEHOLDER)], false, true),
]);

/** The first settings-catalog entry with that id, or undefined. */
export function getProviderInfo(id: string): ProviderInfo | undefined {
  return ProviderSettingsCatalog.find((info) => info.id === id);
}

/** The provider's default base address: its "baseUrl" field's placeholder, else the empty text. */
export function defaultBaseUrlOf(id: string): string {
  return getProviderInfo(id)?.authFields.find((field) => field.key === 'baseUrl')?.placeholder ?? '';
}
