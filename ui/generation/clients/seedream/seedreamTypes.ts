/**
 * What a caller asks Seedream for. ARK's image API has no negative prompt, step count,
 * CFG strength, image count or strength for the Seedream models: those are carried, not sent.
 */
export interface SeedreamParams {
  prompt?: string;
  negativePrompt?: string;
  numImages?: number;
  steps?: number;
  cfgScale?: number;
  seed?: number;
  size?: string;
  watermark?: boolean;
  image?: { url: string }[];
  strength?: number;
  generationMode?: string;
  aspectRatio?: string;
  seedMode?: string;
}

/** ARK answers at once: the pictures of the submission, or a failure thrown. */
export interface SeedreamSubmission {
  /** The client's own "seedream_<ms>": the service names no task. */
  taskId: string;
  status: 'completed';
  imageUrl: string;
  images: string[];
  /** Seconds from sending to the answer. */
  generationTime: number;
}

export interface SeedreamResult {
  images: string[];
  seed: number;
  generationTime: number;
}

export interface SeedreamTaskStatus {
  /** The service's own word. */
  status: string;
  progress: number;
  result?: SeedreamResult;
  error?: string;
  /** Set when the read itself failed, as opposed to the service reporting a failed task. */
  readFailed?: boolean;
}

export type SeedreamWaitResult = { status: 'completed'; result?: SeedreamResult } | { status: 'failed'; error: string };

export type SeedreamProgress = (progress: number) => void;

export interface SeedreamOptions {
  apiKey: string;
  modelId?: string;
  baseUrl?: string;
  timeout?: number;
  maxRetries?: number;
}
