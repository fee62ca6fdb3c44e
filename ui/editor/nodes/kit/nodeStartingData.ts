// What a new node holds, in one place: the node library's defaults, the top
// toolbar's tools and the generation views' own defaults are built from here.
import type { NodeData } from '../../../base/graphTypes';

const noPrompts = { prompt: '', negativePrompt: '' };

/** The picture settings an image node starts with, wherever it comes from. */
const imageLook = {
  generationMode: 'text_to_image',
  resolution: '1:1',
  quality: 'hd',
  style: 'none',
  cfgScale: 7.5,
  steps: 30,
  seed: -1,
};

/** The node library's defaults by node type (generation types keep them under `params`). */
export const libraryDefaults = {
  prompt: { ...noPrompts },
  imageInput: {},
  videoInput: {},
  imageGen: { modelProvider: 'doubao-image', ...imageLook },
  videoGen: {
    modelProvider: 'doubao',
    generationMode: 'text_to_video',
    resolution: '16:9',
    duration: 5,
    fps: 30,
    quality: 'standard',
    motionStrength: 50,
    cfgScale: 7,
    steps: 30,
    cameraControl: 'fixed',
    cameraIntensity: 50,
  },
  audioGen: {
    modelProvider: 'minimax',
    modelId: 'speech-2.8-hd',
    voiceId: 'female-tianmei',
    speed: 1,
    pitch: 1,
    volume: 50,
    audioFormat: 'mp3',
    sampleRate: 32000,
  },
  output: { type: 'output', label: '输出', isExpanded: true },
} satisfies Record<string, Record<string, unknown>>;

/** The image view's defaults, besides the model it picks from the available ones. */
export const imageViewDefaults = { ...imageLook, aspectRatio: '1:1', pixelResolution: '1024', ...noPrompts };

export type ToolId = 'imageGen' | 'videoGen' | 'seedream' | 'imageInput' | 'prompt' | 'textInput' | 'output';

/** Starting data of each top-toolbar tool's node; the node views fill in the rest. */
export function toolNodeData(tool: ToolId): NodeData {
  switch (tool) {
    case 'imageGen':
      return { type: 'imageGen', params: { modelProvider: 'doubao', aspectRatio: '1:1', ...noPrompts }, isExpanded: true };
    case 'videoGen':
      return { type: 'videoGen', params: { modelProvider: 'doubao', duration: '5', resolution: '16:9', prompt: '' }, isExpanded: true };
    case 'seedream':
      return { type: 'seedream', params: { modelProvider: 'seedream', aspectRatio: '1:1', prompt: '' }, isExpanded: true };
    case 'imageInput':
      return { type: 'imageInput', imageUrl: undefined, fileName: undefined, isExpanded: true };
    case 'prompt':
      return { type: 'prompt', ...noPrompts, isExpanded: true };
    case 'textInput':
      return { type: 'textInput', text: '', variableName: 'text_output', isExpanded: true };
    case 'output':
      return { type: 'output', outputFormat: 'png', isExpanded: true };
  }
}
