/** What a node asks a client to generate. Every field is optional; clients ignore fields they do not read. */
export interface GenerationParams {
  modelProvider?: string;
  modelId?: string;
  prompt?: string;
  negativePrompt?: string;
  generationMode?: string;
  aspectRatio?: string;
  resolution?: string;
  quality?: string;
  duration?: number;
  fps?: number;
  /** -1 lets the service choose. */
  seed?: number;
  referenceImage?: string;
  referenceImages?: string[];
  startImage?: string;
  endImage?: string;
  generateAudio?: boolean;
  [other: string]: unknown;
}

export type GenerationStatus = 'pending' | 'processing' | 'completed' | 'failed';

export interface GenerationResult {
  taskId: string;
  status: GenerationStatus;
  resultUrl?: string;
  error?: string;
  progress?: number;
}

export interface TaskStatusInfo {
  status: GenerationStatus;
  progress: number;
  message: string;
  timestamp: Date;
  output?: string;
  error?: string;
  /** Set when the read itself failed (network, host refusal), as opposed to the service reporting a failed task. */
  readFailed?: boolean;
}

export type ProgressCallback = (progress: number) => void;

/** The operations the generation entry points rely on. */
export interface GeneratorClient {
  getProviderName(): string;
  generateImage(params: GenerationParams): Promise<GenerationResult>;
  generateVideo(params: GenerationParams): Promise<GenerationResult>;
  getTaskStatus?(request: { taskId: string }): Promise<TaskStatusInfo>;
  /** False when the client's status read names no result: its pending answer is then not followed. */
  readonly followsTasks?: boolean;
  pollTaskStatus?(
    taskId: string,
    onProgress?: ProgressCallback,
    maxAttempts?: number,
    intervalMs?: number,
  ): Promise<unknown>;
}

/** Does the client follow a task it left pending to its result? */
export function followsPendingTasks(
  client: GeneratorClient,
): client is GeneratorClient & Required<Pick<GeneratorClient, 'pollTaskStatus'>> {
  return typeof client.pollTaskStatus === 'function' && client.followsTasks !== false;
}

/** The message of a thrown value: an error's message, else its text form. */
export { errorText as errorMessage } from '../../base/plainObject';
