// Texts and colours of the node library panel.
import type { NodeCategory } from './nodeDefinitions';

export const LIBRARY_TITLE = '节点库';
export const SEARCH_PLACEHOLDER = '搜索节点或模板...';
export const ACTIVE_TAB_COLOUR = '#007AFF';
export const ENTRY_BACKGROUND = '#222227';
export const FOOTER_TITLE = '快速提示';
export const FOOTER_HINT = '点击节点添加到画布，星标收藏常用节点';
export const NO_MATCH = '未找到匹配的节点';
export const NO_MATCH_HINT = '尝试其他搜索关键词';
export const RECOMMEND_TITLE = '智能推荐';
export const NO_RECOMMENDATION = '暂无推荐';
export const NO_RECOMMENDATION_HINT = '继续使用节点以获得个性化推荐';
export const NO_TEMPLATE = '暂无模板';
export const NO_TEMPLATE_HINT = '保存你的工作流作为模板';
export const PRESET_BADGE = '预设';

export type LibraryTab = 'all' | 'favorites' | 'history' | 'templates' | 'recommended';

export const libraryTabs: ReadonlyArray<{ id: LibraryTab; label: string }> = [
  { id: 'all', label: '全部' },
  { id: 'favorites', label: '收藏' },
  { id: 'history', label: '历史' },
  { id: 'templates', label: '模板' },
  { id: 'recommended', label: '推荐' },
];

export const categoryLabels: Readonly<Record<NodeCategory, string>> = {
  input: '输入',
  output: '输出',
  'ai-generation': 'AI生成',
  logic: '逻辑控制',
  utility: '工具',
};
