import { AdobeFireflyAdapter } from '../clients/firefly/adobeFireflyAdapter';
import type { FireflyCredentials } from '../clients/firefly/fireflyToken';
import { HaiperAIAdapter } from '../clients/haiper/haiperAIAdapter';
import { IdeogramAdapter } from '../clients/ideogram/ideogramAdapter';
import { JimengAdapter, type JimengCredentials } from '../clients/jimeng/jimengAdapter';
import { KlingAdapter, type KlingCredentials } from '../clients/kling/klingAdapter';
import { LeonardoAIAdapter } from '../clients/leonardo/leonardoAIAdapter';
import { LumaAIAdapter } from '../clients/luma/lumaAIAdapter';
import { MinimaxVideoAdapter } from '../clients/minimax/minimaxVideoAdapter';
import { OpenAISoraAdapter } from '../clients/openai/openAISoraAdapter';
import { PikaLabsAdapter } from '../clients/pika/pikaLabsAdapter';
import { RecraftAIAdapter } from '../clients/recraft/recraftAIAdapter';
import { seedreamGenerator } from '../clients/seedream/seedreamGenerator';
import { StabilityAIAdapter } from '../clients/stability/stabilityAIAdapter';
import type { GeneratorClient } from '../clients/generationTypes';
import { DEFAULT_HUAWEI_VIDEO_MODEL, HuaweiVideoAdapter } from '../clients/modelarts/huaweiVideoAdapter';

/**
 * What configuration a generator takes: a key text, a record, or a key text
 * that may also come inside a record as `apiKey`.
 */
export type ConfigForm = 'text' | 'record' | 'text-or-key-record';

export interface GeneratorBuilder {
  /** The name the registry's warnings show. */
  name: string;
  accepts: ConfigForm;
  /** The settings-catalog providers this client also serves (the scheduler's facade asks by those ids). */
  settingsIds?: readonly string[];
  /**
   * Absent while the service's client is not part of the program. The registry
   * checks the configuration against `accepts` first, so a builder may name the
   * exact form it takes (a method, so that narrower parameter is allowed).
   */
  build?(config: unknown, options: BuildOptions): GeneratorClient;
}

export interface BuildOptions {
  /** The service address the user set for the provider, when it differs from the default. */
  baseUrl?: string;
}

/**
 * Generator ids the registry can serve, besides "doubao" (which has a rule of
 * its own). A client joins by giving its row a `build`.
 * "runway" and "midjourney" have no row: their keys belong to services for
 * which there is no client, and they must never be sent to another service.
 */
export const generatorBuilders: Record<string, GeneratorBuilder> = {
  kling: { name: 'Kling', accepts: 'record', settingsIds: ['kling'], build: (config, { baseUrl }) => new KlingAdapter(config as KlingCredentials, baseUrl) },
  jimeng: { name: 'Jimeng', accepts: 'record', settingsIds: ['jimeng'], build: (config, { baseUrl }) => new JimengAdapter(config as JimengCredentials, baseUrl) },
  openai_sora: { name: 'OpenAI Sora', accepts: 'text', settingsIds: ['openai', 'sora'], build: (key, { baseUrl }) => new OpenAISoraAdapter(key as string, baseUrl) },
  stability_ai: { name: 'Stability AI', accepts: 'text', settingsIds: ['stabilityAI'], build: (key, { baseUrl }) => new StabilityAIAdapter(key as string, baseUrl) },
  pika_labs: { name: 'Pika Labs', accepts: 'text', settingsIds: ['pika'], build: (key, { baseUrl }) => new PikaLabsAdapter(key as string, baseUrl) },
  luma_ai: { name: 'Luma AI', accepts: 'text', settingsIds: ['luma'], build: (key, { baseUrl }) => new LumaAIAdapter(key as string, baseUrl) },
  haiper_ai: { name: 'Haiper AI', accepts: 'text', settingsIds: ['haiper'], build: (key, { baseUrl }) => new HaiperAIAdapter(key as string, baseUrl) },
  minimax: { name: 'Minimax', accepts: 'text', settingsIds: ['minimax'], build: (key, { baseUrl }) => new MinimaxVideoAdapter(key as string, baseUrl) },
  adobe_firefly: { name: 'Adobe Firefly', accepts: 'record', settingsIds: ['adobe'], build: (config, { baseUrl }) => new AdobeFireflyAdapter(config as FireflyCredentials, baseUrl) },
  leonardo_ai: { name: 'Leonardo AI', accepts: 'text', settingsIds: ['leonardoAI'], build: (key, { baseUrl }) => new LeonardoAIAdapter(key as string, baseUrl) },
  ideogram: { name: 'Ideogram', accepts: 'text', settingsIds: ['ideogram'], build: (key, { baseUrl }) => new IdeogramAdapter(key as string, baseUrl) },
  recraft_ai: { name: 'Recraft AI', accepts: 'text', settingsIds: ['recraftAI'], build: (key, { baseUrl }) => new RecraftAIAdapter(key as string, baseUrl) },
  seedream: { name: 'Seedream', accepts: 'text', build: (key) => seedreamGenerator(key as string) },
  huawei: { name: 'Huawei', accepts: 'text-or-key-record', settingsIds: ['huawei'], build: buildHuawei },
  huawei_video: { name: 'Huawei', accepts: 'text-or-key-record', settingsIds: ['huaweiVideo'], build: buildHuawei },
};

function buildHuawei(config: string | { apiKey: string; modelId?: string }, { baseUrl }: BuildOptions): GeneratorClient {
  if (typeof config === 'string') return new HuaweiVideoAdapter(config, DEFAULT_HUAWEI_VIDEO_MODEL, baseUrl);
  return new HuaweiVideoAdapter(config.apiKey, config.modelId || DEFAULT_HUAWEI_VIDEO_MODEL, baseUrl);
}

/** The generator id whose client serves a settings-catalog provider, when one does. */
export function generatorIdOfSettingsProvider(settingsId: string): string | undefined {
  return Object.keys(generatorBuilders).find((id) => generatorBuilders[id].settingsIds?.includes(settingsId));
}

/** Gives a generator id its client builder (the row's name and form are kept when it has one). */
export function registerGeneratorBuilder(id: string, builder: Partial<GeneratorBuilder> & { build: GeneratorBuilder['build'] }): void {
  const existing = Object.hasOwn(generatorBuilders, id) ? generatorBuilders[id] : undefined;
  const name = builder.name ?? existing?.name;
  const accepts = builder.accepts ?? existing?.accepts;
  if (!name || !accepts) throw new Error(`Generator ${id} needs a name and a configuration form`);
  generatorBuilders[id] = { name, accepts, settingsIds: builder.settingsIds ?? existing?.settingsIds, build: builder.build };
}
