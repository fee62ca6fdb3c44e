import { convertAspectRatioToSize } from '../baseGenerator';
import type { GenerationParams } from '../generationTypes';
import { valueAt } from '../../../base/plainObject';
import { toVideoResolution } from './arkStatus';

/** Credentials as the ARK clients take them: a text is a bearer key, a record gives only its key pair. */
export type ArkCredential = string | { accessKey?: string; secretKey?: string; [other: string]: unknown };

export function arkCredentialFields(credential: ArkCredential | undefined): {
  apiKey?: string;
  accessKey?: string;
  secretKey?: string;
} {
  if (typeof credential === 'string') return { apiKey: credential };
  if (credential && typeof credential === 'object') {
    return {
      accessKey: typeof credential.accessKey === 'string' ? credential.accessKey : undefined,
      secretKey: typeof credential.secretKey === 'string' ? credential.secretKey : undefined,
    };
  }
  return {};
}

export function arkImageBody(modelId: string, params: GenerationParams): Record<string, unknown> {
  const body: Record<string, unknown> = {
    model: modelId,
    size: convertAspectRatioToSize(params.aspectRatio),
    quality: params.quality || 'standard',
    n: 1,
  };
  const mode = params.generationMode || 'text_to_image';
  if (mode === 'text_to_image' || mode === 'image_to_image' || mode === 'reference') {
    body.prompt = params.prompt || '';
  }
  if (mode === 'image_to_image' || mode === 'reference') {
    const image = params.referenceImage || (params.referenceImages?.length ? params.referenceImages[0] : undefined);
    if (image) body.image = image;
  }
  return body;
}

export function arkVideoParams(params: GenerationParams): Record<string, unknown> {
  return {
    duration: params.duration || 5,
    fps: params.fps || 24,
    resolution: toVideoResolution(params.resolution, '720p'),
    watermark: true,
  };
}

/** The task id of a submission answer: `id`, else `output.task_id`, else the empty text. */
export function arkTaskId(answer: unknown): string {
  const id = valueAt(answer, 'id') ?? valueAt(answer, 'output', 'task_id');
  return typeof id === 'string' || typeof id === 'number' ? String(id) : '';
}

/** The service's status word of a status read. */
export function arkStatusWord(answer: unknown): string {
  const word = valueAt(answer, 'status') ?? valueAt(answer, 'output', 'status');
  return typeof word === 'string' && word !== '' ? word : 'pending';
}

export function firstText(...values: unknown[]): string | undefined {
  for (const value of values) if (typeof value === 'string' && value !== '') return value;
  return undefined;
}
