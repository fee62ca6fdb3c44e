import { ImageGenNode } from './ImageGenNode';
import { VideoGenNode } from './VideoGenNode';

/** The generation nodes' views, by node type. */
export const generationNodeViews = {
  imageGen: ImageGenNode,
  videoGen: VideoGenNode,
};
