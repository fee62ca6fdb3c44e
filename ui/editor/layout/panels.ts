// The workspace's named panels, in registration order.

export type PanelPosition = 'left' | 'right' | 'bottom' | 'floating';

export interface PanelConfig {
  id: string;
  name: string;
  position: PanelPosition;
  defaultOpen: boolean;
  minWidth?: number;
  maxWidth?: number;
  minHeight?: number;
  maxHeight?: number;
}

export interface PanelState {
  isOpen: boolean;
  width?: number;
  height?: number;
  x?: number;
  y?: number;
}

const floating = (id: string, name: string): PanelConfig => ({ id, name, position: 'floating', defaultOpen: false });

export const workspacePanels: readonly PanelConfig[] = Object.freeze([
  { id: 'nodePalette', name: '节点库', position: 'left', defaultOpen: true, minWidth: 250, maxWidth: 400 },
  { id: 'presetPanel', name: '预设管理', position: 'left', defaultOpen: false, minWidth: 250, maxWidth: 400 },
  { id: 'propertyEditor', name: '属性编辑', position: 'right', defaultOpen: false, minWidth: 300, maxWidth: 500 },
  { id: 'taskQueue', name: '任务队列', position: 'right', defaultOpen: true, minWidth: 300, maxWidth: 500 },
  { id: 'logger', name: '日志', position: 'bottom', defaultOpen: false, minHeight: 150, maxHeight: 300 },
  { id: 'statusMonitor', name: '状态监控', position: 'bottom', defaultOpen: true, minHeight: 100, maxHeight: 200 },
  floating('apiKeyManager', 'API密钥管理'),
  floating('workflowManager', '工作流管理'),
  floating('connectionStatus', '连接状态'),
  floating('batchGeneration', '批量生成'),
  floating('unifiedManager', '统一管理器'),
  floating('workflowControl', '工作流控制'),
  floating('modelMarketplace', '模型市场'),
  floating('cacheClear', '缓存清理'),
  floating('canvasEnhancement', '画布增强'),
  floating('aiGenerationEnhancement', 'AI生成增强'),
  floating('workflowMarketplace', '工作流市场'),
] satisfies PanelConfig[]);

export function defaultPanelState(config: PanelConfig): PanelState {
  return { isOpen: config.defaultOpen, width: config.minWidth ?? 300, height: config.minHeight ?? 200, x: 100, y: 100 };
}
