// Which view draws each node type. Each type's own view takes its line here
// as it lands; until then the generic view draws it.
import type { NodeTypes } from '@xyflow/react';
import { GenericNode } from './GenericNode';

export const nodeTypeRegistry: NodeTypes = {
  imageGen: GenericNode,
  videoGen: GenericNode,
  audioGen: GenericNode,
  imageInput: GenericNode,
  videoInput: GenericNode,
  textInput: GenericNode,
  prompt: GenericNode,
  seedream: GenericNode,
  output: GenericNode,
};
