/** Public API bases of the services the built-in clients talk to. */
export const ARK_API_BASE = 'https://ark.cn-beijing.volces.com/api/v3';
/** The ARK host, as the Host header of a signed request names it. */
export const ARK_API_HOST = new URL(ARK_API_BASE).host;
export const MODELARTS_MAAS_BASE = 'https://api.modelarts-maas.com/v1';
