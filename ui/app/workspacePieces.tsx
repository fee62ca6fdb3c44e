// The workspace panels the editor opens (comments, performance dashboard,
// debugger) and the counts on their buttons. A panel not built yet stands here
// as a clear placeholder.
import type { ReactNode } from 'react';
import type { CommentTarget, WorkspacePanels } from '../editor/WorkspaceButtons';
import { DebuggerPanel } from '../workspace/debugger/DebuggerPanel';
import { useBreakpointCount } from '../workspace/debugger/useDebugger';
import { PerformanceDashboard } from '../workspace/performance/PerformanceDashboard';

/** Unread comment notifications, for the badge on "评论". */
export function useUnreadCommentCount(): number {
  return 0;
}

function PanelPlaceholder({ name, title, onClose, children }: { name: string; title: string; onClose(): void; children?: ReactNode }) {
  return (
    <div data-placeholder={name} className="fixed left-24 top-20 z-40 w-72 rounded-xl border border-white/10 bg-[#1A1A1D]/95 p-4 text-sm text-[#A1A1AA] shadow-glass-panel">
      <p className="mb-3">{title}尚未就绪</p>
      {children}
      <button type="button" onClick={onClose} className="rounded bg-white/10 px-3 py-1 text-white hover:bg-white/20">
        关闭
      </button>
    </div>
  );
}

export function CommentsPanel({ onClose }: { onClose(): void; onSelectComment(comment: CommentTarget): void }) {
  return <PanelPlaceholder name="CommentsPanel" title="评论面板" onClose={onClose} />;
}

export const workspacePanels: WorkspacePanels = {
  CommentsPanel,
  PerformanceDashboard,
  DebuggerPanel,
  useUnreadCommentCount,
  useBreakpointCount,
};
