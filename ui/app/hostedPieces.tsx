// The pieces the main page hosts. Each stands here as a clear placeholder until
// its own module is in place; then its line here points at the real component.
import type { ReactNode } from 'react';
import type { NodeDefinition } from '../editor/nodeDefinitions';

function Placeholder({ name, children, className }: { name: string; children?: ReactNode; className?: string }) {
  return (
    <div data-placeholder={name} className={className}>
      {children}
    </div>
  );
}

export { CacheDialog, FileManagerPanel, type CacheDialogProps, type FileManagerPanelProps } from '../workspace/files';

export { SettingsDialog, type SettingsDialogProps } from '../workspace/settings';

export { GenerationQueuePanel } from '../generation/queue/GenerationQueuePanel';

export { ExecutionBridge } from '../generation/execution/ExecutionBridge';

export { TestRunnerPanel } from '../workspace/testRunner/TestRunnerPanel';

export interface NodeLibrarySidebarProps {
  onAddNode: (definition: NodeDefinition) => void;
}
export function NodeLibrarySidebar(_props: NodeLibrarySidebarProps) {
  return null;
}

export { FlowEditor } from '../editor/FlowEditor';

export function QuickToolbar(_props: { className?: string }) {
  return null;
}

export function ExecutionNotifications() {
  return null;
}
