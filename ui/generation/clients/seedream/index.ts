export { SeedreamAdapter, DEFAULT_SEEDREAM_MODEL } from './seedreamAdapter';
export { SeedreamApiError } from './seedreamApiError';
export type { SeedreamParams, SeedreamResult, SeedreamWaitResult } from './seedreamTypes';
