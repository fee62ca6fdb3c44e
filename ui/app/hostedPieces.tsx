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

export interface FileManagerPanelProps {
  onClose: () => void;
}
export function FileManagerPanel({ onClose }: FileManagerPanelProps) {
  return (
    <Placeholder name="FileManagerPanel" className="fixed right-4 top-20 z-40 w-72 rounded-xl border border-white/10 bg-[#1A1A1D]/95 p-4 text-sm text-[#A1A1AA] shadow-glass-panel">
      <p className="mb-3">文件管理器尚未就绪</p>
      <button type="button" onClick={onClose} className="rounded bg-white/10 px-3 py-1 text-white hover:bg-white/20">关闭</button>
    </Placeholder>
  );
}

export interface CacheDialogProps {
  isOpen: boolean;
  onClose: () => void;
}
export function CacheDialog({ isOpen, onClose }: CacheDialogProps) {
  if (!isOpen) return null;
  return (
    <Placeholder name="CacheDialog" className="fixed inset-0 z-50 flex items-center justify-center bg-black/50">
      <div className="rounded-xl border border-white/10 bg-[#1A1A1D] p-6 text-sm text-[#A1A1AA]">
        <p className="mb-3">缓存管理尚未就绪</p>
        <button type="button" onClick={onClose} className="rounded bg-white/10 px-3 py-1 text-white hover:bg-white/20">关闭</button>
      </div>
    </Placeholder>
  );
}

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
