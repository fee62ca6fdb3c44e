import { AdobeFireflyAdapter } from '../clients/firefly/adobeFireflyAdapter';
import { HaiperAIAdapter } from '../clients/haiper/haiperAIAdapter';
import { IdeogramAdapter } from '../clients/ideogram/ideogramAdapter';
import { JimengAdapter } from '../clients/jimeng/jimengAdapter';
import { KlingAdapter } from '../clients/kling/klingAdapter';
import { LeonardoAIAdapter } from '../clients/leonardo/leonardoAIAdapter';
import { LumaAIAdapter } from '../clients/luma/lumaAIAdapter';
import { MinimaxVideoAdapter } from '../clients/minimax/minimaxVideoAdapter';
import { OpenAISoraAdapter } from '../clients/openai/openAISoraAdapter';
import { PikaLabsAdapter } from '../clients/pika/pikaLabsAdapter';
import { RecraftAIAdapter } from '../clients/recraft/recraftAIAdapter';
import { StabilityAIAdapter } from '../clients/stability/stabilityAIAdapter';
import { DoubaoGenerator } from '../clients/ark/doubaoGenerator';
import { DoubaoVideoAdapter } from '../clients/ark/doubaoVideoAdapter';
import type { GeneratorClient } from '../clients/generationTypes';
import { HuaweiVideoAdapter } from '../clients/modelarts/huaweiVideoAdapter';
import type { ProviderConfig } from '../catalogs/providerConfig';
import { customServiceBase, jimengPair } from '../registry/serviceClientConfig';

type Config = Partial<ProviderConfig> & Record<string, unknown>;
type Build = (config: Config, key: string, baseUrl: string | undefined) => GeneratorClient;

const keyText = (value: unknown) => (typeof value === 'string' ? value : '');

/**
 * Which client serves a settings-catalog provider. Providers without a client
 * of their own (Runway, Midjourney, Stable Diffusion, Flux, Hailuo, the
 * language models) get none: a key is never sent to another service.
 */
const builders: Readonly<Record<string, Build>> = {
  doubao: (_config, key) => new DoubaoGenerator(key),
  'doubao-video': (_config, key) => new DoubaoVideoAdapter(key),
  huawei: (_config, key) => new HuaweiVideoAdapter(key),
  huaweiVideo: (_config, key) => new HuaweiVideoAdapter(key),
  kling: (config, _key, base) => new KlingAdapter({ access_key: keyText(config.accessKey), secret_key: keyText(config.secretKey) }, base),
  jimeng: (config, _key, base) => new JimengAdapter(jimengPair(config), base),
  openai: (_config, key, base) => new OpenAISoraAdapter(key, base),
  sora: (_config, key, base) => new OpenAISoraAdapter(key, base),
  stabilityAI: (_config, key, base) => new StabilityAIAdapter(key, base),
  pika: (_config, key, base) => new PikaLabsAdapter(key, base),
  luma: (_config, key, base) => new LumaAIAdapter(key, base),
  haiper: (_config, key, base) => new HaiperAIAdapter(key, base),
  minimax: (_config, key, base) => new MinimaxVideoAdapter(key, base),
  adobe: (_config, key, base) => new AdobeFireflyAdapter(key, base),
  leonardoAI: (_config, key, base) => new LeonardoAIAdapter(key, base),
  ideogram: (_config, key, base) => new IdeogramAdapter(key, base),
  recraftAI: (_config, key, base) => new RecraftAIAdapter(key, base),
};

export function createApiClient(providerId: string, config: Config): GeneratorClient | null {
  const build = Object.hasOwn(builders, providerId) ? builders[providerId] : undefined;
  return build ? build(config, keyText(config.apiKey), customServiceBase(config)) : null;
}
