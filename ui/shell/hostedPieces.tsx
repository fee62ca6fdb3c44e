// The pieces the main page hosts. Each stands here as a clear placeholder until
// its own module is in place; then its line here points at the real component.
import type { ReactNode } from 'react';
import { useCanvasStore } from '../editor/canvasStore';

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

export interface TestRunnerPanelProps {
  onClose: () => void;
}
export function TestRunnerPanel({ onClose }: TestRunnerPanelProps) {
  return (
    <Placeholder name="TestRunnerPanel" className="fixed bottom-4 right-4 z-40 rounded-xl border border-white/10 bg-[#1A1A1D]/95 p-4 text-sm text-[#A1A1AA]">
      <p className="mb-3">测试运行器尚未就绪</p>
      <button type="button" onClick={onClose} className="rounded bg-white/10 px-3 py-1 text-white hover:bg-white/20">关闭</button>
    </Placeholder>
  );
}

export function NodeLibrarySidebar() {
  return null;
}

/**
 * Until the canvas is in place: the graph as a plain list. A click selects a
 * node, Ctrl+click adds it to or takes it out of the selection.
 */
export function FlowEditor() {
  const nodes = useCanvasStore((state) => state.nodes);
  const edgeCount = useCanvasStore((state) => state.edges.length);
  const selectedNodeIds = useCanvasStore((state) => state.selectedNodeIds);
  const select = (nodeId: string, additive: boolean) => {
    const { setSelectedNodeIds, setSelectedNodeId } = useCanvasStore.getState();
    if (!additive) setSelectedNodeIds([nodeId]);
    else if (selectedNodeIds.includes(nodeId)) setSelectedNodeIds(selectedNodeIds.filter((id) => id !== nodeId));
    else setSelectedNodeIds([...selectedNodeIds, nodeId]);
    setSelectedNodeId(nodeId);
  };
  return (
    <Placeholder name="FlowEditor" className="flex h-full flex-1 flex-col items-center justify-center gap-3 bg-[var(--bg-base)] text-sm text-[var(--text-tertiary)]">
      <p data-testid="canvas-summary">
        画布尚未就绪 · {nodes.length} 个节点 · {edgeCount} 条连接
      </p>
      <ul className="flex max-h-[60%] max-w-xl flex-wrap justify-center gap-2 overflow-auto">
        {nodes.map((node) => (
          <li key={node.id}>
            <button
              type="button"
              data-node-id={node.id}
              aria-pressed={selectedNodeIds.includes(node.id)}
              onClick={(event) => select(node.id, event.ctrlKey || event.metaKey)}
              className={
                selectedNodeIds.includes(node.id)
                  ? 'rounded border border-[var(--accent-primary)] px-2 py-1 text-[var(--text-primary)]'
                  : 'rounded border border-white/10 px-2 py-1 hover:border-white/30'
              }
            >
              {String(node.data?.label ?? node.type)} ({Math.round(node.position.x)}, {Math.round(node.position.y)})
            </button>
          </li>
        ))}
      </ul>
    </Placeholder>
  );
}

export function QuickToolbar(_props: { className?: string }) {
  return null;
}

export function ExecutionNotifications() {
  return null;
}
