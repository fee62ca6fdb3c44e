// The catalogue of node types the user can place from the node library.
import { libraryDefaults } from '../nodes/kit/nodeStartingData';

export type PortType = 'prompt' | 'image' | 'video' | 'audio' | 'model' | 'string';

export interface Port {
  id: string;
  name: string;
  type: PortType;
  optional?: boolean;
}

export type NodeCategory = 'input' | 'ai-generation' | 'output' | 'logic' | 'utility';

export interface NodeDefinition {
  id: string;
  name: string;
  category: NodeCategory;
  description: string;
  icon: string;
  color: string;
  inputPorts: Port[];
  outputPorts: Port[];
  defaultParams: Record<string, unknown>;
}

const apiConfigPort: Port = { id: 'api-config', name: 'API配置', type: 'model', optional: true };

export const nodeDefinitions: readonly NodeDefinition[] = Object.freeze([
  {
    id: 'prompt',
    name: '提示词',
    category: 'input',
    description: '输入文本提示词',
    icon: '📝',
    color: '#28A745',
    inputPorts: [],
    outputPorts: [{ id: 'prompt', name: '提示词', type: 'prompt' }],
    defaultParams: libraryDefaults.prompt,
  },
  {
    id: 'imageInput',
    name: '图片输入',
    category: 'input',
    description: '输入图片文件',
    icon: '🖼️',
    color: '#2ECC71',
    inputPorts: [],
    outputPorts: [{ id: 'image', name: '图片', type: 'image' }],
    defaultParams: libraryDefaults.imageInput,
  },
  {
    id: 'videoInput',
    name: '视频输入',
    category: 'input',
    description: '输入视频文件',
    icon: '🎬',
    color: '#3498DB',
    inputPorts: [],
    outputPorts: [{ id: 'video', name: '视频', type: 'video' }],
    defaultParams: libraryDefaults.videoInput,
  },
  {
    id: 'imageGen',
    name: '图片生成',
    category: 'ai-generation',
    description: 'AI图片生成 - 支持文生图/图生图/参考图模式',
    icon: '🎨',
    color: '#6610F2',
    inputPorts: [
      { id: 'prompt', name: '提示词', type: 'prompt' },
      { id: 'image', name: '参考图', type: 'image', optional: true },
      { id: 'negativePrompt', name: '负面提示', type: 'prompt', optional: true },
      apiConfigPort,
    ],
    outputPorts: [{ id: 'image', name: '生成图片', type: 'image' }],
    defaultParams: libraryDefaults.imageGen,
  },
  {
    id: 'videoGen',
    name: '视频生成',
    category: 'ai-generation',
    description: 'AI视频生成 - 支持10+主流视频大模型',
    icon: '🎬',
    color: '#E91E63',
    inputPorts: [
      { id: 'prompt', name: '提示词', type: 'prompt' },
      { id: 'image', name: '首帧图', type: 'image', optional: true },
      { id: 'lastFrame', name: '尾帧图', type: 'image', optional: true },
      { id: 'referenceImage', name: '参考图', type: 'image', optional: true },
      apiConfigPort,
    ],
    outputPorts: [{ id: 'video', name: '生成视频', type: 'video' }],
    defaultParams: libraryDefaults.videoGen,
  },
  {
    id: 'audioGen',
    name: '音频生成',
    category: 'ai-generation',
    description: 'AI音频生成 - MiniMax TTS HD 文本转语音',
    icon: '🔊',
    color: '#9B59B6',
    inputPorts: [{ id: 'text', name: '文本', type: 'prompt' }, apiConfigPort],
    outputPorts: [{ id: 'audio', name: '生成音频', type: 'audio' }],
    defaultParams: libraryDefaults.audioGen,
  },
  {
    id: 'output',
    name: '输出节点',
    category: 'output',
    description: '输出最终生成结果',
    icon: '📤',
    color: '#F59E0B',
    inputPorts: [
      { id: 'image', name: '图片输入', type: 'image', optional: true },
      { id: 'video', name: '视频输入', type: 'video', optional: true },
      { id: 'text', name: '文本输入', type: 'string', optional: true },
    ],
    outputPorts: [],
    defaultParams: libraryDefaults.output,
  },
] satisfies NodeDefinition[]);

export function findNodeDefinition(type: string): NodeDefinition | undefined {
  return nodeDefinitions.find((definition) => definition.id === type);
}
