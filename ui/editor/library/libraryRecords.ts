// Shape checks for what the library reads back from storage. A record of the
// wrong shape is left out; a key whose content is not a list is refused whole.
import {
  defaultLibraryConfig,
  type FavoriteNode,
  type NodeGroup,
  type NodeLibraryConfig,
  type NodeTemplate,
  type NodeUse,
  type NodeUsageStats,
} from './libraryTypes';
import { isFiniteNumber as isNumber, isRecord as isObject, isText, isTextList, isUnsafeKey } from '../../base/plainObject';

type Json = Record<string, unknown>;

export function isFavorite(value: unknown): value is FavoriteNode {
  return isObject(value) && isText(value.nodeId) && isNumber(value.addedAt) && isNumber(value.usageCount) && isNumber(value.lastUsedAt);
}

export function isNodeUse(value: unknown): value is NodeUse {
  return isObject(value) && isText(value.nodeId) && isNumber(value.usedAt) && (value.workflowId === undefined || isText(value.workflowId));
}

export function isUsageStats(value: unknown): value is NodeUsageStats {
  return isObject(value) && isText(value.nodeId) && isNumber(value.totalUsage) && isNumber(value.lastUsed) && isNumber(value.successRate);
}

function isTemplateNode(value: unknown): boolean {
  return (
    isObject(value) && isText(value.type) && isObject(value.position) && isNumber(value.position.x) &&
    isNumber(value.position.y) && (value.params === undefined || isObject(value.params))
  );
}

function isTemplateEdge(value: unknown): boolean {
  return isObject(value) && isText(value.source) && isText(value.target) && isText(value.sourceHandle) && isText(value.targetHandle);
}

export function isTemplate(value: unknown): value is NodeTemplate {
  return (
    isObject(value) && isText(value.id) && isText(value.name) && isText(value.description) && isText(value.category) &&
    isTextList(value.tags) && typeof value.isPreset === 'boolean' && isNumber(value.createdAt) && isNumber(value.updatedAt) &&
    Array.isArray(value.nodes) && value.nodes.every(isTemplateNode) && Array.isArray(value.edges) && value.edges.every(isTemplateEdge)
  );
}

export function isGroup(value: unknown): value is NodeGroup {
  return isObject(value) && isText(value.id) && isText(value.name) && isText(value.color) && isTextList(value.nodeIds);
}

/** The stored list under a key; throws when it is not a list. */
export function storedList(value: unknown): unknown[] {
  if (!Array.isArray(value)) throw new TypeError('不是列表');
  return value;
}

/** The stored settings over the defaults, field by field, keeping only values of the default's type. */
export function mergeStoredConfig(value: unknown): NodeLibraryConfig {
  const config: NodeLibraryConfig = { ...defaultLibraryConfig };
  if (!isObject(value)) throw new TypeError('不是设置对象');
  const target = config as unknown as Json;
  for (const [field, fieldValue] of Object.entries(value)) {
    if (isUnsafeKey(field) || !(field in defaultLibraryConfig)) continue;
    if (typeof fieldValue !== typeof target[field]) continue;
    if (field === 'maxHistorySize' && !(Number.isInteger(fieldValue) && (fieldValue as number) > 0)) continue;
    target[field] = fieldValue;
  }
  return config;
}
