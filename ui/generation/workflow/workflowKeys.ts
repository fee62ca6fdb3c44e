// The credentials a whole-workflow run hands the generation entry points, from
// the unified configuration store. Only provider ids are ever logged.
import { Logger } from '../../base/logger';
import type { ProviderConfig } from '../catalogs/providerConfig';
import { useUnifiedConfigStore } from '../stores/unifiedStore';

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

const keyRecordProviders = new Set(['seedream', 'doubao', 'stableDiffusion']);

function entryFor(id: string, config: ProviderConfig): unknown {
  if (keyRecordProviders.has(id)) {
    const entry: { apiKey: string; modelId?: string } = { apiKey: text(config.apiKey) };
    if (config.modelId !== undefined) entry.modelId = config.modelId as string;
    return entry;
  }
  if (id === 'kling' || id === 'bytedance') return { access_key: text(config.accessKey), secret_key: text(config.secretKey) };
  if (id === 'jimeng') return { ak: text(config.accessKey), sk: text(config.secretKey) };
  return text(config.apiKey);
}

/** One entry per provider whose configuration holds any key. */
export function buildKeyMap(configs: Readonly<Record<string, ProviderConfig>>): Record<string, unknown> {
  const keys: Record<string, unknown> = {};
  for (const [id, config] of Object.entries(configs)) {
    if (!config || typeof config !== 'object') continue;
    if (!text(config.apiKey) && !text(config.accessKey) && !text(config.secretKey)) continue;
    Object.defineProperty(keys, id, { value: entryFor(id, config), enumerable: true, writable: true, configurable: true });
  }
  return keys;
}

export function getAPIKeys(): Record<string, unknown> {
  Logger.info('[getAPIKeys] === START ===');
  const keys = buildKeyMap(useUnifiedConfigStore.getState().configs);
  Logger.info('[getAPIKeys] providers:', Object.keys(keys));
  return keys;
}
