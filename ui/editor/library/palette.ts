// The palette road: a library entry becomes a node on the canvas.
import { generateId } from '../../base/generateId';
import type { GraphNode, NodeData } from '../../base/graphTypes';
import type { NodeDefinition } from './nodeDefinitions';
import { addNode } from '../actions';

export const PALETTE_DROP_POINT = { x: 100, y: 100 };
export const ADD_NODE_ERROR = '添加节点时出错:';

const generationTypes = new Set(['imageGen', 'videoGen', 'audioGen']);

/** The node a definition makes: generation defaults go under `params`, other defaults straight into `data`. */
export function nodeFromDefinition(definition: NodeDefinition, makeId: () => string = generateId): GraphNode {
  const base: NodeData = { type: definition.id, label: definition.name };
  const data: NodeData = generationTypes.has(definition.id)
    ? { ...base, params: { ...definition.defaultParams } }
    : { ...base, ...definition.defaultParams };
  return { id: makeId(), type: definition.id, position: { ...PALETTE_DROP_POINT }, data };
}

/** The main page's palette handler. A failure is logged and adds nothing. */
export function onAddNode(definition: NodeDefinition): void {
  try {
    addNode(nodeFromDefinition(definition));
  } catch (error) {
    console.error(ADD_NODE_ERROR, error);
  }
}
