import { Logger } from '../../base/logger';
import { getArkImageEndpointId } from '../catalogs/arkEndpoint';
import { connectionStatusService } from './connectionStatusService';
import { DoubaoGenerator } from '../clients/ark/doubaoGenerator';
import { DoubaoVideoAdapter } from '../clients/ark/doubaoVideoAdapter';
import { type ConfigForm, generatorBuilders } from './generatorBuilders';
import type { GenerationParams, GenerationResult, GeneratorClient, ProgressCallback } from '../clients/generationTypes';
import { errorMessage, followsPendingTasks } from '../clients/generationTypes';
import { normalizeProviderId } from '../catalogs/providerAliases';
import { customServiceBase, jimengPair } from './serviceClientConfig';
import { errorText, isRecord } from '../../base/plainObject';
import { missingKeyText, noGeneratorText } from './missingKey';

/** Credentials per provider id: a key text or a record holding the keys. */
export type ApiKeyMap = Record<string, unknown>;

/** Generators whose record collapses to its `apiKey` text when it has one. */
const keyTextGenerators = new Set([
  'seedream',
  'runway',
  'midjourney',
  'openai_sora',
  'stability_ai',
  'pika_labs',
  'luma_ai',
  'haiper_ai',
  'minimax',
  'leonardo_ai',
  'ideogram',
  'recraft_ai',
  'stable_diffusion',
  'openai',
  'flux',
]);

const videoModelWords = ['seedance', 'Seedance', 'video', 'kling', 'sora'];

export function isVideoModel(modelId: string | undefined): boolean {
  const model = modelId || '';
  return videoModelWords.some((word) => model.includes(word));
}

function isNonEmptyText(value: unknown): value is string {
  return typeof value === 'string' && value !== '';
}

function entry(apiKeys: ApiKeyMap | null | undefined, id: string): unknown {
  return apiKeys && Object.hasOwn(apiKeys, id) ? apiKeys[id] : undefined;
}

/** Ids only: the contents are credentials. */
function keyIds(apiKeys: ApiKeyMap | null | undefined): string[] {
  return apiKeys && typeof apiKeys === 'object' ? Object.keys(apiKeys) : [];
}

/** A provider's stored record in the form its client takes. */
export function normalizeConfig(generatorId: string, config: unknown): unknown {
  if (!isRecord(config)) return config;
  if (generatorId === 'kling') {
    return { access_key: config.accessKey ?? config.access_key, secret_key: config.secretKey ?? config.secret_key };
  }
  if (generatorId === 'jimeng') return jimengPair(config);
  // Firefly's card keeps its client id and secret as the pair.
  if (generatorId === 'adobe_firefly') {
    return { clientId: config.accessKey ?? config.clientId, clientSecret: config.secretKey ?? config.clientSecret };
  }
  if (keyTextGenerators.has(generatorId) && isNonEmptyText(config.apiKey)) return config.apiKey;
  return config;
}

function acceptsConfig(form: ConfigForm, config: unknown): boolean {
  if (form === 'text') return isNonEmptyText(config);
  if (form === 'record') return isRecord(config);
  return isNonEmptyText(config) || (isRecord(config) && isNonEmptyText(config.apiKey));
}

function doubaoClient(config: unknown, providerId: string): GeneratorClient | null {
  if (isNonEmptyText(config)) return new DoubaoGenerator(config, getArkImageEndpointId());
  if (isRecord(config)) {
    const modelId = isNonEmptyText(config.modelId) ? config.modelId : undefined;
    const { accessKey, secretKey } = config;
    const pair = typeof accessKey === 'string' && typeof secretKey === 'string' ? { accessKey, secretKey } : null;
    if (isVideoModel(modelId)) {
      if (isNonEmptyText(config.apiKey)) return new DoubaoVideoAdapter(config.apiKey, modelId, 'video');
      if (pair) return new DoubaoVideoAdapter(pair, modelId, 'video');
    }
    if (isNonEmptyText(config.apiKey)) return new DoubaoGenerator(config.apiKey, modelId || getArkImageEndpointId());
    if (pair) return new DoubaoVideoAdapter(pair);
    if (config.baseUrl !== undefined) Logger.info('[getGenerator] Doubao配置没有有效的API密钥');
  }
  Logger.warn(`Invalid Doubao config format for provider: ${providerId}`);
  return null;
}

/** The client for a provider, or the reason the run cannot have one (shown to the user as the run's failure). */
export type GeneratorLookup = { client: GeneratorClient } | { reason: string };

/**
 * The service client for the provider the node names, built with that
 * provider's own credentials, or why there is none. Never another provider's.
 */
export function resolveGenerator(providerId: string, apiKeys: ApiKeyMap | null | undefined): GeneratorLookup {
  const generatorId = normalizeProviderId(providerId);
  Logger.info(`[getGenerator] provider: ${providerId}, generator: ${generatorId}, 已配置: ${keyIds(apiKeys).join(', ')}`);

  const builder = Object.hasOwn(generatorBuilders, generatorId) ? generatorBuilders[generatorId] : undefined;
  if (generatorId !== 'doubao' && !builder?.build) {
    Logger.warn(`Unknown provider: ${providerId}`);
    return { reason: noGeneratorText(providerId) };
  }
  const noKey = { reason: missingKeyText(generatorId) };
  let config = entry(apiKeys, generatorId) ?? entry(apiKeys, providerId);
  if (config == null && generatorId === 'doubao') config = entry(apiKeys, 'doubao-video');
  if (config == null && providerId === 'doubao-video') config = entry(apiKeys, 'doubao');
  if (config == null) {
    Logger.warn(`API configuration not found for provider: ${providerId} (${generatorId})`);
    return noKey;
  }
  const baseUrl = customServiceBase(config);
  config = normalizeConfig(generatorId, config);

  try {
    if (generatorId === 'doubao') {
      const client = doubaoClient(config, providerId);
      return client ? { client } : noKey;
    }
    if (!acceptsConfig(builder!.accepts, config)) {
      Logger.warn(`Invalid ${builder!.name} config format for provider: ${providerId}`);
      return noKey;
    }
    return { client: builder!.build!(config, { baseUrl }) };
  } catch (error) {
    Logger.error(`创建生成器失败 for provider ${providerId}: ${errorMessage(error)}`);
    return { reason: errorMessage(error) || noKey.reason };
  }
}

/** The service client for a provider and the user's credentials, or null when none can be built. */
export function getGenerator(providerId: string, apiKeys: ApiKeyMap | null | undefined): GeneratorClient | null {
  const found = resolveGenerator(providerId, apiKeys);
  return 'client' in found ? found.client : null;
}

function markConnected(provider: string | undefined): void {
  if (provider) connectionStatusService.updateConnectionStatus(provider, { status: 'connected' });
}

function markError(provider: string | undefined, error: string | undefined): void {
  if (provider) connectionStatusService.updateConnectionStatus(provider, { status: 'error', error });
}

/** A run that cannot start: nothing was sent. */
function cannotRun(provider: string | undefined, reason: string): GenerationResult {
  markError(provider, reason);
  return { taskId: '', status: 'failed', error: reason };
}

/** Seedream answers carry `imageUrl` (submission) or `result.images` (poll); read both as a result. */
function asGenerationResult(answer: unknown, taskId?: string): GenerationResult {
  if (!isRecord(answer)) return { taskId: taskId ?? '', status: 'failed', error: 'Unknown error' };
  const result = { ...answer } as Partial<GenerationResult> as GenerationResult;
  if (typeof result.taskId !== 'string') result.taskId = taskId ?? '';
  if (result.resultUrl === undefined && isNonEmptyText(answer.imageUrl)) result.resultUrl = answer.imageUrl;
  const images = isRecord(answer.result) ? answer.result.images : undefined;
  if (result.resultUrl === undefined && Array.isArray(images) && images.length > 0) {
    result.resultUrl = images[0];
  }
  if (typeof result.error !== 'string' && answer.error != null) result.error = errorMessage(answer.error);
  return result;
}

async function finish(
  client: GeneratorClient,
  answer: GenerationResult,
  provider: string | undefined,
  onProgress: ProgressCallback | undefined,
): Promise<GenerationResult> {
  if (answer.status === 'failed') {
    markError(provider, answer.error);
    return answer;
  }
  if (answer.status === 'completed') {
    markConnected(provider);
    return answer;
  }
  if (answer.taskId && followsPendingTasks(client)) {
    const polled = asGenerationResult(await client.pollTaskStatus(answer.taskId, onProgress), answer.taskId);
    if (polled.status === 'completed') markConnected(provider);
    else if (polled.status === 'failed') markError(provider, polled.error);
    return polled;
  }
  return answer;
}

function failedByException(provider: string | undefined, error: unknown): GenerationResult {
  const message = errorText(error, 'Unknown error');
  markError(provider, message);
  return { taskId: '', status: 'failed', error: message };
}

/** Runs one image generation: submit, poll when the service works in the background. Never throws. */
export async function generateImage(
  params: GenerationParams,
  apiKeys: ApiKeyMap | null | undefined,
  onProgress?: ProgressCallback,
): Promise<GenerationResult> {
  const provider = params.modelProvider;
  try {
    Logger.info('[generateImage] 开始生成', { params, provider, configured: keyIds(apiKeys) }, { containsSensitive: true });
    const found = resolveGenerator(String(provider), apiKeys);
    if (!('client' in found)) return cannotRun(provider, found.reason);
    markConnected(provider);
    const answer = asGenerationResult(await found.client.generateImage(params));
    return await finish(found.client, answer, provider, onProgress);
  } catch (error) {
    return failedByException(provider, error);
  }
}

function doubaoVideoClient(model: string, apiKeys: ApiKeyMap | null | undefined): GeneratorClient | null {
  const config = entry(apiKeys, 'doubao') ?? entry(apiKeys, 'doubao-video');
  if (config == null) {
    Logger.warn('[generateVideo] 警告：config为空，无法创建DoubaoVideoAdapter');
    return null;
  }
  if (isNonEmptyText(config)) return new DoubaoVideoAdapter(config, model, 'video');
  if (isRecord(config)) {
    if (isNonEmptyText(config.apiKey)) return new DoubaoVideoAdapter(config.apiKey, model, 'video');
    if (typeof config.accessKey === 'string' && typeof config.secretKey === 'string') {
      return new DoubaoVideoAdapter({ accessKey: config.accessKey, secretKey: config.secretKey }, model, 'video');
    }
  }
  return null;
}

/** Runs one video generation. Never throws. */
export async function generateVideo(
  params: GenerationParams,
  apiKeys: ApiKeyMap | null | undefined,
  onProgress?: ProgressCallback,
): Promise<GenerationResult> {
  const provider = params.modelProvider;
  try {
    const model = params.modelId || '';
    const videoModel = isVideoModel(model);
    Logger.info('[generateVideo] 开始生成', { params, provider, videoModel, configured: keyIds(apiKeys) }, { containsSensitive: true });
    let client: GeneratorClient | null = null;
    if ((provider === 'doubao' || provider === 'doubao-video') && videoModel) client = doubaoVideoClient(model, apiKeys);
    if (!client) {
      const found = resolveGenerator(String(provider), apiKeys);
      if (!('client' in found)) return cannotRun(provider, found.reason);
      client = found.client;
    }
    markConnected(provider);
    const answer = asGenerationResult(await client.generateVideo(params));
    return await finish(client, answer, provider, onProgress);
  } catch (error) {
    return failedByException(provider, error);
  }
}
