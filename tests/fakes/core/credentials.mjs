// The credentials the fake services accept unless a test passes its own.
// None of them is valid anywhere but here.
export const FAKE_CREDENTIALS = Object.freeze({
  ark: { apiKey: '0f8fad5b-d9cb-469f-a165-70867728950e', accessKey: 'AKLTfakeaccesskey01', secretKey: 'fake-ark-secret' },
  minimax: { apiKey: 'fakemmx-minimax-key-for-local-tests' },
  modelarts: { apiKey: 'fake-modelarts-key' },
  kling: { accessKey: 'fake-kling-access', secretKey: 'fake-kling-secret' },
  jimeng: { ak: 'fake-jimeng-ak', sk: 'fake-jimeng-sk' },
  openai: { apiKey: 'sk-fake-openai-key' },
  anthropic: { apiKey: 'sk-ant-fake-anthropic-key' },
  gemini: { apiKey: 'fake-gemini-key' },
  ernie: { accessKey: 'fake-ernie-ak', secretKey: 'fake-ernie-sk' },
  qwen: { apiKey: 'sk-fake-qwen-key' },
  stability: { apiKey: 'sk-fake-stability-key' },
  luma: { apiKey: 'luma-fake-key-0001' },
  firefly: { clientId: 'firefly-fake-client-id-0001', clientSecret: 'firefly-fake-client-secret-0001' },
  leonardo: { apiKey: 'leonardo-fake-key-0001' },
  ideogram: { apiKey: 'ideogram-fake-key-0001' },
  recraft: { apiKey: 'recraft-fake-key-0001' },
});

export function mergeCredentials(overrides = {}) {
  const merged = {};
  for (const [service, values] of Object.entries(FAKE_CREDENTIALS)) {
    merged[service] = { ...values, ...(overrides[service] ?? {}) };
  }
  return merged;
}
