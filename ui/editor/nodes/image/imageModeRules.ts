// How an image generation node's mode follows its links and its model.
import type { ModelInfo } from '../../../generation/catalogs/modelRegistry';
import type { GraphEdge } from '../../../base/graphTypes';
import { incomingEdges } from '../../../graph/graphIndex';

export type ImageMode = 'text_to_image' | 'image_to_image' | 'reference';
export type ModeSource = 'manual' | 'auto';

export const IMAGE_MODES: readonly ImageMode[] = ['text_to_image', 'image_to_image', 'reference'];

export const imageModeLabels: Record<ImageMode, string> = {
  text_to_image: '文生图',
  image_to_image: '图生图',
  reference: '参考图',
};

const isKnownMode = (mode: string): mode is ImageMode => (IMAGE_MODES as readonly string[]).includes(mode);

/** A mode outside the three the node knows counts as supported. */
export function isModeSupported(mode: string, supported: readonly ImageMode[]): boolean {
  return !isKnownMode(mode) || supported.includes(mode);
}

export function firstSupportedMode(supported: readonly ImageMode[]): ImageMode {
  return IMAGE_MODES.find((mode) => supported.includes(mode)) ?? 'text_to_image';
}

/** The modes a model offers: its own list, else its capabilities; all three for an unknown model. */
export function supportedModesOf(model: ModelInfo | null | undefined): ImageMode[] {
  if (!model) return [...IMAGE_MODES];
  if (model.supportedModes) {
    const { textToImage, imageToImage, reference } = model.supportedModes;
    return IMAGE_MODES.filter((_, i) => [textToImage, imageToImage, reference][i]);
  }
  const capabilities = model.capabilities ?? [];
  return IMAGE_MODES.filter((_, i) => capabilities.includes(['text-to-image', 'image-to-image', 'reference'][i]));
}

const imageHandles = new Set(['image', 'image-input']);
const promptHandles = new Set(['prompt', 'prompt-input']);

/** A link into the node's picture input. */
export const isImageLink = (edge: GraphEdge): boolean => imageHandles.has(edge.targetHandle ?? '');

export function hasImageLinkInto(nodeId: string, edges: readonly GraphEdge[]): boolean {
  return incomingEdges(edges, nodeId).some(isImageLink);
}

/** The mode the node's links ask for. */
export function detectImageMode(nodeId: string, edges: readonly GraphEdge[]): ImageMode {
  const image = hasImageLinkInto(nodeId, edges);
  const prompt = incomingEdges(edges, nodeId).some((edge) => promptHandles.has(edge.targetHandle ?? ''));
  if (image && prompt) return 'reference';
  return image ? 'image_to_image' : 'text_to_image';
}

export interface ModeState {
  mode: string;
  source: ModeSource;
}

/**
 * The mode after any change of links, parameters or model: an unsupported mode
 * falls back to the first supported one; then the detected mode wins whenever
 * the model supports it, unless a manual choice already equals it.
 */
export function nextImageMode(state: ModeState, detected: ImageMode, supported: readonly ImageMode[]): ModeState {
  const mode = isModeSupported(state.mode, supported) ? state.mode : firstSupportedMode(supported);
  if (state.source === 'manual' && mode === detected) return { mode, source: 'manual' };
  if (supported.includes(detected)) return { mode: detected, source: 'auto' };
  return { mode, source: state.source };
}

/** The single update a model choice makes; a manual mode the new model lacks moves to its first supported one. */
export function modelChangePatch(
  model: { id: string; provider: string; info: ModelInfo | null },
  state: ModeState,
): Record<string, unknown> {
  const patch: Record<string, unknown> = { modelId: model.id, modelProvider: model.provider };
  const supported = supportedModesOf(model.info);
  if (state.source === 'manual' && !supported.includes(state.mode as ImageMode)) patch.generationMode = firstSupportedMode(supported);
  return patch;
}
