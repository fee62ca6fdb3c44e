export type ApiEnvironment = 'development' | 'staging' | 'production';

/** One provider's settings in the unified configuration store; callers may merge further fields in. */
export interface ProviderConfig {
  apiKey: string;
  accessKey: string;
  secretKey: string;
  baseUrl: string;
  model: string;
  version: string;
  temperature: number;
  maxTokens: number;
  topP: number;
  environment: ApiEnvironment;
  [field: string]: unknown;
}

/** The configuration every settings-catalog provider starts from; take a copy before changing it. */
export const defaultProviderConfig: Readonly<ProviderConfig> = Object.freeze({
  apiKey: '',
  accessKey: '',
  secretKey: '',
  baseUrl: '',
  model: '',
  version: '',
  temperature: 0.7,
  maxTokens: 2048,
  topP: 1,
  environment: 'production',
});

/** A fresh copy of the configuration every provider starts from. */
export function createDefaultProviderConfig(): ProviderConfig {
  return { ...defaultProviderConfig };
}
