export { SettingsDialog, type SettingsDialogProps } from './dialog/SettingsDialog';
export type { SettingsTabId } from './dialog/tabs';
export { settingsService, SettingsService } from './SettingsService';
export { defaultSettings } from './defaultSettings';
