export { FileManagerPanel, type FileManagerPanelProps } from './FileManagerPanel';
export { CacheDialog, type CacheDialogProps } from './CacheDialog';
