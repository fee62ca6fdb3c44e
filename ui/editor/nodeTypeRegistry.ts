// Which view draws each node type. Each type's own view takes its line here
// as it lands; until then the generic view draws it.
import type { NodeTypes } from '@xyflow/react';
import { AudioGenNode } from './speech/AudioGenNode';
import { SeedreamNode } from './seedream/SeedreamNode';
import { generationNodeViews } from './generationNodes';
import { inputOutputNodeViews } from './nodes';

export const nodeTypeRegistry: NodeTypes = {
  audioGen: AudioGenNode as NodeTypes[string],
  seedream: SeedreamNode as NodeTypes[string],
  ...inputOutputNodeViews,
  ...(generationNodeViews as NodeTypes),
};
