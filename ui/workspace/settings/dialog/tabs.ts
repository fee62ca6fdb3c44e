import { Bell, Bot, Cpu, FolderOpen, Info, Key, Keyboard, Monitor, Sparkles, User, type LucideIcon } from 'lucide-react';

export type SettingsTabId =
  | 'interface'
  | 'performance'
  | 'ai-generation'
  | 'api-config'
  | 'llm-config'
  | 'shortcuts'
  | 'paths'
  | 'notifications'
  | 'account'
  | 'about';

export const settingsTabs: ReadonlyArray<{ id: SettingsTabId; label: string; icon: LucideIcon }> = [
  { id: 'interface', label: '界面设置', icon: Monitor },
  { id: 'performance', label: '性能设置', icon: Cpu },
  { id: 'ai-generation', label: 'AI生成设置', icon: Sparkles },
  { id: 'api-config', label: 'API配置', icon: Key },
  { id: 'llm-config', label: 'LLM配置', icon: Bot },
  { id: 'shortcuts', label: '快捷键设置', icon: Keyboard },
  { id: 'paths', label: '路径设置', icon: FolderOpen },
  { id: 'notifications', label: '通知设置', icon: Bell },
  { id: 'account', label: '账户设置', icon: User },
  { id: 'about', label: '关于与更新', icon: Info },
];

export function isSettingsTabId(value: string): value is SettingsTabId {
  return settingsTabs.some((entry) => entry.id === value);
}
