// Which view draws each node type.
import type { NodeTypes } from '@xyflow/react';
import { AudioGenNode } from './speech/AudioGenNode';
import { SeedreamNode } from './seedream/SeedreamNode';
import { generationNodeViews } from './generationNodes';
import { inputOutputNodeViews } from './nodes';

export const nodeTypeRegistry: NodeTypes = {
  audioGen: AudioGenNode,
  seedream: SeedreamNode,
  ...inputOutputNodeViews,
  ...generationNodeViews,
};
