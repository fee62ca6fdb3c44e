// Records the node library keeps, their storage keys and the built-in presets.

export interface FavoriteNode {
  nodeId: string;
  addedAt: number;
  usageCount: number;
  lastUsedAt: number;
}

export interface NodeUse {
  nodeId: string;
  usedAt: number;
  workflowId?: string;
}

export interface NodeUsageStats {
  nodeId: string;
  totalUsage: number;
  lastUsed: number;
  successRate: number;
}

export interface TemplateNode {
  type: string;
  position: { x: number; y: number };
  params?: Record<string, unknown>;
}

export interface TemplateEdge {
  source: string;
  target: string;
  sourceHandle: string;
  targetHandle: string;
}

export interface NodeTemplate {
  id: string;
  name: string;
  description: string;
  category: string;
  tags: string[];
  isPreset: boolean;
  createdAt: number;
  updatedAt: number;
  nodes: TemplateNode[];
  edges: TemplateEdge[];
}

export interface NodeGroup {
  id: string;
  name: string;
  color: string;
  nodeIds: string[];
}

export interface NodeLibraryConfig {
  showFavoritesFirst: boolean;
  showRecentHistory: boolean;
  showUsageStats: boolean;
  showNodePreview: boolean;
  autoSaveTemplates: boolean;
  maxHistorySize: number;
}

export const libraryStorageKeys = {
  favorites: 'node_favorites',
  history: 'node_history',
  usageStats: 'node_usage_stats',
  templates: 'node_templates',
  groups: 'node_custom_tags',
  config: 'node_library_config',
} as const;

export const defaultLibraryConfig: Readonly<NodeLibraryConfig> = Object.freeze({
  showFavoritesFirst: true,
  showRecentHistory: true,
  showUsageStats: true,
  showNodePreview: true,
  autoSaveTemplates: true,
  maxHistorySize: 50,
});

const link = (source: string, sourceHandle: string, target: string, targetHandle: string): TemplateEdge => ({
  source,
  target,
  sourceHandle,
  targetHandle,
});

/** The preset templates, stamped with the moment the library starts. */
export function presetTemplates(now: number): NodeTemplate[] {
  const preset = (template: Omit<NodeTemplate, 'isPreset' | 'createdAt' | 'updatedAt'>): NodeTemplate => ({
    ...template,
    isPreset: true,
    createdAt: now,
    updatedAt: now,
  });
  return [
    preset({
      id: 'basic-text-to-image',
      name: '基础文生图',
      description: '最简单的文生图工作流',
      category: 'image',
      tags: ['基础', '常用'],
      nodes: [
        { type: 'prompt', position: { x: 0, y: 0 }, params: { prompt: 'a beautiful landscape' } },
        { type: 'imageGen', position: { x: 300, y: 0 } },
        { type: 'output', position: { x: 600, y: 0 } },
      ],
      edges: [link('prompt', 'prompt', 'imageGen', 'prompt'), link('imageGen', 'image', 'output', 'image')],
    }),
    preset({
      id: 'image-to-video',
      name: '图生视频',
      description: '将图片转换为视频',
      category: 'video',
      tags: ['进阶', '视频'],
      nodes: [
        { type: 'imageInput', position: { x: 0, y: 0 } },
        { type: 'prompt', position: { x: 0, y: 150 }, params: { prompt: 'animate this image' } },
        { type: 'videoGen', position: { x: 300, y: 75 } },
        { type: 'output', position: { x: 600, y: 75 } },
      ],
      edges: [
        link('imageInput', 'image', 'videoGen', 'image'),
        link('prompt', 'prompt', 'videoGen', 'prompt'),
        link('videoGen', 'video', 'output', 'image'),
      ],
    }),
    preset({
      id: 'api-controlled-generation',
      name: 'API控制生成',
      description: '使用API控制器的完整工作流',
      category: 'utility',
      tags: ['高级', 'API'],
      nodes: [
        { type: 'apiController', position: { x: 0, y: 0 } },
        { type: 'prompt', position: { x: 0, y: 150 }, params: { prompt: 'professional portrait photo' } },
        { type: 'imageGen', position: { x: 300, y: 75 } },
        { type: 'output', position: { x: 600, y: 75 } },
      ],
      edges: [
        link('apiController', 'api-config', 'imageGen', 'api-config'),
        link('prompt', 'prompt', 'imageGen', 'prompt'),
        link('imageGen', 'image', 'output', 'image'),
      ],
    }),
  ];
}

export function presetGroups(): NodeGroup[] {
  return [
    { id: 'essential', name: '基础', color: '#10B981', nodeIds: ['prompt', 'imageInput', 'output'] },
    { id: 'creative', name: '创意', color: '#8B5CF6', nodeIds: ['imageGen', 'videoGen'] },
    { id: 'professional', name: '专业', color: '#F59E0B', nodeIds: ['apiController'] },
  ];
}
