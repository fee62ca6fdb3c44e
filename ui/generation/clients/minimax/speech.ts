// The speech client and its key rule, for the speech node.
export { MiniMaxTTSAdapter } from './minimaxTtsAdapter';
export { resolveTtsApiKey, setDefaultTtsApiKey, defaultTtsApiKeys } from './ttsApiKeys';
export type { SpeechRequest } from './speechTypes';
