// Which view draws each node type. Each type's own view takes its line here
// as it lands; until then the generic view draws it.
import type { NodeTypes } from '@xyflow/react';
import { GenericNode } from './GenericNode';
import { generationNodeViews } from './generationNodes';
import { inputOutputNodeViews } from './nodes';

export const nodeTypeRegistry: NodeTypes = {
  audioGen: GenericNode,
  seedream: GenericNode,
  ...inputOutputNodeViews,
  ...(generationNodeViews as NodeTypes),
};
