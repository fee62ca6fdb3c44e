// The top toolbar's node-creating tools and the nodes they make.
import type { GraphNode } from '../base/graphTypes';
import { generateId } from '../base/generateId';
import { toolNodeData, type ToolId } from '../editor/nodes/kit/nodeStartingData';

export type { ToolId };

export const TOP_TOOLBAR_HEIGHT = 56;

export type GroupId = 'generation' | 'input' | 'output';

export interface ToolDefinition {
  id: ToolId;
  label: string;
  color: string;
}

export interface ToolGroup {
  id: GroupId;
  label: string;
  color: string;
  tools: ToolDefinition[];
}

export const toolGroups: readonly ToolGroup[] = [
  {
    id: 'generation',
    label: 'AI创作',
    color: '#10B981',
    tools: [
      { id: 'imageGen', label: '图片生成', color: '#6610F2' },
      { id: 'videoGen', label: '视频生成', color: '#E91E63' },
      { id: 'seedream', label: 'Seedream', color: '#8B5CF6' },
    ],
  },
  {
    id: 'input',
    label: '输入节点',
    color: '#007AFF',
    tools: [
      { id: 'imageInput', label: '图片输入', color: '#007AFF' },
      { id: 'prompt', label: '提示词', color: '#10B981' },
      { id: 'textInput', label: '文本输入', color: '#6366F1' },
    ],
  },
  {
    id: 'output',
    label: '输出节点',
    color: '#DC3545',
    tools: [{ id: 'output', label: '输出节点', color: '#DC3545' }],
  },
];

/**
 * Where a toolbar node lands: the window's centre below the toolbar, less 100
 * each way, taken as a canvas position (pan and zoom are not applied).
 */
export function viewportCenter(width = window.innerWidth, height = window.innerHeight): { x: number; y: number } {
  return { x: width / 2 - 100, y: (height - TOP_TOOLBAR_HEIGHT) / 2 - 100 };
}

export function createToolNode(tool: ToolId): GraphNode {
  return { id: generateId(), type: tool, position: viewportCenter(), data: toolNodeData(tool) };
}
