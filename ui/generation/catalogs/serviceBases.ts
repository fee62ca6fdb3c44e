import { platformRecord } from '../../base/platform';

/** Public API bases of the services the built-in clients talk to. */
export const ARK_API_BASE = 'https://ark.cn-beijing.volces.com/api/v3';
/** Jimeng's visual API: the host signs every request to it with the user's pair. */
export const JIMENG_API_BASE = 'https://visual.volcengineapi.com';
export const MODELARTS_MAAS_BASE = 'https://api.modelarts-maas.com/v1';
/** A Stable Diffusion web UI on the user's own machine. */
export const STABLE_DIFFUSION_LOCAL_BASE = 'http://127.0.0.1:7860';
/** Seedream runs on ARK's image generations. */
export const SEEDREAM_API_BASE = ARK_API_BASE;
/** MiniMax speech has its own host, apart from its image and video API. */
export const MINIMAX_SPEECH_API_BASE = 'https://api.minimaxi.com';

/**
 * The base a web-side client sends to. Only the test build's shell hands the page
 * other bases (to reach local fake services); the shipped program has none.
 */
export function serviceBase(service: string, publicBase: string): string {
  const overrides = platformRecord().serviceBases;
  const override = overrides && Object.hasOwn(overrides, service) ? overrides[service] : undefined;
  return typeof override === 'string' && override !== '' ? override : publicBase;
}
