// The view of each node kind, by node type, from the node families' folders.
import { ImageGenNode } from './image/ImageGenNode';
import { ImageInputNode } from './input/ImageInputNode';
import { PromptNode } from './input/PromptNode';
import { TextInputNode } from './input/TextInputNode';
import { VideoInputNode } from './input/VideoInputNode';
import { OutputNode } from './output/OutputNode';
import { SeedreamNode } from './seedream/SeedreamNode';
import { AudioGenNode } from './speech/AudioGenNode';
import { VideoGenNode } from './video/VideoGenNode';

export { ImageInputNode, OutputNode, PromptNode, TextInputNode, VideoInputNode };

export const inputOutputNodeViews = {
  prompt: PromptNode,
  textInput: TextInputNode,
  imageInput: ImageInputNode,
  videoInput: VideoInputNode,
  output: OutputNode,
} as const;

/** The generation nodes' views, by node type. */
export const generationNodeViews = {
  imageGen: ImageGenNode,
  videoGen: VideoGenNode,
};

export { AudioGenNode, SeedreamNode };
