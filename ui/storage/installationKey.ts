import { platformRecord } from '../base/platform';
import { logger } from '../base/logger';
import { fromBase64 } from '../base/base64';

const KEY_BYTES = 32;

let cachedText: string | null = null;
let cachedKey: Uint8Array | null = null;
let warned = false;

/**
 * The per-installation secret the desktop host hands the page (32 random bytes,
 * base64). Null outside the desktop shell or when the record holds no usable key;
 * credentials are then kept in memory only.
 */
export function installationKey(): Uint8Array | null {
  const text = platformRecord().storageKey ?? '';
  if (text === cachedText) return cachedKey;
  cachedText = text;
  const bytes = text ? fromBase64(text) : null;
  cachedKey = bytes && bytes.length === KEY_BYTES ? bytes : null;
  if (!cachedKey && !warned) {
    warned = true;
    logger.warn(
      text
        ? 'SecureStorage: 安装密钥格式无效，凭据只保存在内存中，关闭后不保留'
        : 'SecureStorage: 未获得安装密钥（不在桌面程序中运行），凭据只保存在内存中，关闭后不保留',
    );
  }
  return cachedKey;
}
