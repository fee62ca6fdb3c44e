// What a node of a whole-workflow run takes from the nodes linked into it.
import type { GraphEdge, GraphNode } from '../../base/graphTypes';
import { isNodeOfKind, nodeKind } from '../../graph/nodeKind';
import { linksInto } from '../../graph/nodeInputs';

export interface NodeInputs {
  prompt?: string;
  negativePrompt?: string;
  startImage?: string;
  endImage?: string;
  referenceImage?: string;
  referenceImages?: string[];
  video?: string;
}

export const PROMPT_LIMIT = 5000;
export const NEGATIVE_PROMPT_LIMIT = 2000;

const nonEmpty = (value: unknown): value is string => typeof value === 'string' && value !== '';

function offeredUrl(source: GraphNode): string | undefined {
  const task = source.data?.task;
  const resultUrl = task && typeof task === 'object' ? (task as { resultUrl?: unknown }).resultUrl : undefined;
  if (nonEmpty(resultUrl)) return resultUrl;
  return nonEmpty(source.data?.imageUrl) ? source.data.imageUrl : undefined;
}

/** "referenceImage<n>" names position n of the reference list; anything else after the prefix names nothing. */
function referencePosition(handle: string): number | null {
  const rest = handle.slice('referenceImage'.length);
  if (!/^\d+$/.test(rest)) return null;
  const position = Number(rest);
  return position < 2 ** 32 - 1 ? position : null;
}

function addImage(inputs: NodeInputs, handle: string | null | undefined, url: string): void {
  switch (handle) {
    case 'startImage':
      inputs.startImage = url;
      return;
    case 'endImage':
      inputs.endImage = url;
      return;
    case 'referenceImages':
      (inputs.referenceImages ??= []).push(url);
      return;
    case 'referenceImage':
      inputs.referenceImage = url;
      return;
  }
  if (typeof handle !== 'string' || !handle.startsWith('referenceImage')) return;
  const position = referencePosition(handle);
  if (position !== null) (inputs.referenceImages ??= [])[position] = url;
}

/** The inputs of a node from its incoming links, in link order; later links win. */
export function collectInputs(nodeId: string, nodes: readonly GraphNode[], edges: readonly GraphEdge[]): NodeInputs {
  const inputs: NodeInputs = {};
  for (const { edge, source } of linksInto(nodeId, nodes, edges)) {
    if (!source) continue;
    if (isNodeOfKind(source, 'prompt')) {
      if (nonEmpty(source.data.prompt)) inputs.prompt = source.data.prompt;
      if (nonEmpty(source.data.negativePrompt)) inputs.negativePrompt = source.data.negativePrompt;
      continue;
    }
    const url = offeredUrl(source);
    if (!url) continue;
    const kind = nodeKind(source);
    if (kind === 'imageInput' || kind === 'imageGen') addImage(inputs, edge.targetHandle, url);
    else if (kind === 'videoInput' && edge.targetHandle === 'video') inputs.video = url;
  }
  return inputs;
}

/** Only the known fields, of the right kind; prompts cut to their limits in UTF-16 code units. */
export function sanitizeParams(inputs: unknown): NodeInputs {
  const clean: NodeInputs = {};
  if (!inputs || typeof inputs !== 'object') return clean;
  const raw = inputs as Record<string, unknown>;
  if (typeof raw.prompt === 'string') clean.prompt = raw.prompt.slice(0, PROMPT_LIMIT);
  if (typeof raw.negativePrompt === 'string') clean.negativePrompt = raw.negativePrompt.slice(0, NEGATIVE_PROMPT_LIMIT);
  for (const field of ['referenceImage', 'startImage', 'endImage', 'video'] as const) {
    if (typeof raw[field] === 'string') clean[field] = raw[field] as string;
  }
  if (Array.isArray(raw.referenceImages)) {
    // filter skips the holes left by numbered handles.
    clean.referenceImages = raw.referenceImages.filter((entry): entry is string => typeof entry === 'string');
  }
  return clean;
}
