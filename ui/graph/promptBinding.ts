// Which linked node gives a generation node its prompt.
import { Logger } from '../base/logger';
import type { GraphEdge, GraphNode } from '../base/graphTypes';
import { linksInto } from './nodeInputs';
import { nodeKind } from './nodeKind';

export type BindingErrorType = 'missing_prompt' | 'empty_prompt' | 'invalid_connection';

export interface BindingError {
  type: BindingErrorType;
  message: string;
  suggestion: string;
}

export interface BindingResult {
  hasValidBinding: boolean;
  boundPromptNodeId: string | null;
  boundPromptContent: string;
  bindingErrors: BindingError[];
}

export const bindingErrors: Record<BindingErrorType, BindingError> = {
  missing_prompt: {
    type: 'missing_prompt',
    message: '未连接提示词节点',
    suggestion: '请从提示词节点拖拽连接到本节点的左侧输入端口',
  },
  empty_prompt: {
    type: 'empty_prompt',
    message: '提示词为空',
    suggestion: '请在提示词节点中输入有效的提示词内容',
  },
  invalid_connection: {
    type: 'invalid_connection',
    message: '未连接到提示词节点',
    suggestion: '请确保连接到的是提示词(Prompt)节点，而不是其他类型的节点',
  },
};

const LOG = '[validateNodeBinding]';
const promptLabelWords = ['prompt', '提示词', 'text', '输入'];
const promptTextFields = ['prompt', 'text', 'content', 'value', 'localPrompt', 'textContent'] as const;

function lowerText(value: unknown): string {
  return typeof value === 'string' ? value.toLowerCase() : value === undefined || value === null ? '' : String(value).toLowerCase();
}

export function isPromptSource(node: GraphNode): boolean {
  if (nodeKind(node).toLowerCase() === 'prompt') return true;
  const label = lowerText(node.data?.label);
  return promptLabelWords.some((word) => label.includes(word));
}

/** The first present, non-empty prompt field of the node's data, as text. */
export function promptTextOf(node: GraphNode): string {
  const data = node.data ?? {};
  for (const field of promptTextFields) {
    const value = data[field];
    if (value !== undefined && value !== null && value !== '') return String(value);
  }
  return '';
}

export function validateNodeBinding(
  nodeId: string,
  nodes: readonly GraphNode[] | null | undefined,
  edges: readonly GraphEdge[] | null | undefined,
): BindingResult {
  const allNodes = nodes ?? [];
  const allEdges = edges ?? [];
  const result: BindingResult = { hasValidBinding: false, boundPromptNodeId: null, boundPromptContent: '', bindingErrors: [] };
  const incoming = linksInto(nodeId, allNodes, allEdges);
  Logger.debug(`${LOG} 节点 ${nodeId} 的输入连接数: ${incoming.length}`);
  if (incoming.length === 0) {
    result.bindingErrors.push({ ...bindingErrors.missing_prompt });
    return result;
  }
  let sawPromptSource = false;
  for (const { edge, source } of incoming) {
    if (!source) {
      Logger.debug(`${LOG} 连接 ${edge.id} 的源节点 ${edge.source} 不存在`);
      continue;
    }
    Logger.debug(`${LOG} 源节点`, { id: source.id, type: source.type, data: source.data });
    if (!isPromptSource(source)) continue;
    sawPromptSource = true;
    const text = promptTextOf(source);
    const blank = text.trim() === '';
    Logger.debug(`${LOG} 提示词判定`, { sourceId: source.id, text, blank });
    if (blank) {
      result.bindingErrors.push({ ...bindingErrors.empty_prompt });
    } else {
      result.hasValidBinding = true;
      result.boundPromptNodeId = source.id;
      result.boundPromptContent = text;
    }
  }
  if (!sawPromptSource) result.bindingErrors.push({ ...bindingErrors.invalid_connection });
  return result;
}

export function hasOutgoingEdges(nodeId: string, edges?: readonly GraphEdge[] | null): boolean {
  return (edges ?? []).some((edge) => edge.source === nodeId);
}

export function getDownstreamNodes(
  nodeId: string,
  nodes?: readonly GraphNode[] | null,
  edges?: readonly GraphEdge[] | null,
): GraphNode[] {
  const byId = new Map((nodes ?? []).map((node) => [node.id, node]));
  const downstream: GraphNode[] = [];
  for (const edge of edges ?? []) {
    if (edge.source !== nodeId) continue;
    const target = byId.get(edge.target);
    if (target) downstream.push(target);
  }
  return downstream;
}
