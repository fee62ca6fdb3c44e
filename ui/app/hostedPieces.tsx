// The pieces the main page hosts. A piece not yet in place stands here as an
// empty stand-in; then its line here points at the real component.

export { CacheDialog, FileManagerPanel, type CacheDialogProps, type FileManagerPanelProps } from '../workspace/files';

export { SettingsDialog, type SettingsDialogProps } from '../workspace/settings';

export { GenerationQueuePanel } from '../workspace/queue/GenerationQueuePanel';

export { ExecutionBridge } from './ExecutionBridge';

export { TestRunnerPanel } from '../workspace/testRunner/TestRunnerPanel';

export { NodeLibrarySidebar } from '../editor/library';

export { FlowEditor } from '../editor/canvas/FlowEditor';

export { QuickToolbar } from '../editor/layout/QuickToolbar';

export { ExecutionNotifications } from '../editor/layout/ExecutionNotifications';

export { WorkflowManagerModal } from '../workspace/workflows/WorkflowManagerModal';
