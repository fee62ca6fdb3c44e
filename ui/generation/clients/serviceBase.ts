/** Texts of a refused service address. */
export const INSECURE_BASE_ERROR = 'API地址必须使用 HTTPS（本机地址除外）';
export const INVALID_BASE_ERROR = 'API地址无效';

const loopbackHosts = new Set(['localhost', '127.0.0.1', '[::1]']);

/**
 * Credentials travel with every request, so a service address must be HTTPS;
 * plain HTTP is taken only on this machine (a local service or test stand-in).
 * Throws with a text that never repeats the address (it may carry a user name).
 */
export function checkServiceBase(base: string): void {
  let url: URL;
  try {
    url = new URL(base);
  } catch {
    throw new Error(INVALID_BASE_ERROR);
  }
  if (url.username || url.password) throw new Error(INVALID_BASE_ERROR);
  if (url.protocol === 'https:') return;
  if (url.protocol === 'http:' && (loopbackHosts.has(url.hostname) || /^127\.\d+\.\d+\.\d+$/.test(url.hostname))) return;
  throw new Error(INSECURE_BASE_ERROR);
}

/** The address without a trailing slash, so paths join with one. */
export function trimBase(base: string): string {
  return base.replace(/\/+$/, '');
}
