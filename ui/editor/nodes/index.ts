// The views of the source and output nodes, by node type.
import { ImageInputNode } from './ImageInputNode';
import { OutputNode } from './OutputNode';
import { PromptNode } from './PromptNode';
import { TextInputNode } from './TextInputNode';
import { VideoInputNode } from './VideoInputNode';

export { ImageInputNode, OutputNode, PromptNode, TextInputNode, VideoInputNode };

export const inputOutputNodeViews = {
  prompt: PromptNode,
  textInput: TextInputNode,
  imageInput: ImageInputNode,
  videoInput: VideoInputNode,
  output: OutputNode,
} as const;
