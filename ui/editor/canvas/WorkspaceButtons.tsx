// The three workspace buttons at the canvas's left edge and the panels they open.
// The panels themselves belong to the workspace; the page hands them in.
import { Activity, Bug, MessageSquare } from 'lucide-react';
import { useState, type ComponentType, type ReactNode } from 'react';

export interface CommentTarget {
  position: { x: number; y: number };
  zoomLevel?: number;
}

export interface CommentLayerProps {
  viewportX: number;
  viewportY: number;
  zoom: number;
  onCommentModeChange?(on: boolean): void;
}

export interface WorkspacePanels {
  /** Drawn over the canvas with its current transform. */
  CommentLayer: ComponentType<CommentLayerProps>;
  CommentsPanel: ComponentType<{ onClose(): void; onSelectComment(comment: CommentTarget): void }>;
  /** Kept mounted and told whether it is open, so it keeps its own view state between openings. */
  PerformanceDashboard: ComponentType<{ isOpen: boolean; onClose(): void }>;
  DebuggerPanel: ComponentType<{ isOpen: boolean; onClose(): void }>;
  /** Unread comment notifications, for the badge on "评论". */
  useUnreadCommentCount(): number;
  /** Debugger breakpoints, for the badge on "调试器". */
  useBreakpointCount(): number;
}

type PanelId = 'comments' | 'performance' | 'debugger';

function WorkspaceButton({ label, badge, badgeColour, onClick, children }: { label: string; badge?: number; badgeColour?: string; onClick(): void; children: ReactNode }) {
  return (
    <button
      type="button"
      title={label}
      onClick={onClick}
      className="relative flex items-center gap-2 rounded-lg border border-white/10 bg-[#1A1A1D]/90 px-3 py-2 text-xs text-[#FAFAFA] shadow-glass-card hover:bg-[#2A2A35]"
    >
      {children}
      <span>{label}</span>
      {badge !== undefined && badge > 0 && (
        <span data-testid={`badge-${label}`} className="absolute -right-2 -top-2 min-w-5 rounded-full px-1 text-center text-[10px] font-bold text-white" style={{ background: badgeColour }}>
          {badge}
        </span>
      )}
    </button>
  );
}

export function WorkspaceButtons({ panels, onShowComment }: { panels: WorkspacePanels; onShowComment(comment: CommentTarget): void }) {
  const { CommentsPanel, PerformanceDashboard, DebuggerPanel } = panels;
  const [open, setOpen] = useState<Record<PanelId, boolean>>({ comments: false, performance: false, debugger: false });
  const unread = panels.useUnreadCommentCount();
  const breakpoints = panels.useBreakpointCount();
  const show = (panel: PanelId, value: boolean) => setOpen((flags) => ({ ...flags, [panel]: value }));
  return (
    <>
      <div data-testid="workspace-buttons" className="absolute left-4 z-10 flex flex-col gap-2" style={{ bottom: 88 }}>
        <WorkspaceButton label="评论" badge={unread} badgeColour="#EF4444" onClick={() => show('comments', true)}>
          <MessageSquare size={14} />
        </WorkspaceButton>
        <WorkspaceButton label="性能监控" onClick={() => show('performance', true)}>
          <Activity size={14} />
        </WorkspaceButton>
        <WorkspaceButton label="调试器" badge={breakpoints} badgeColour="#FF6B00" onClick={() => show('debugger', true)}>
          <Bug size={14} />
        </WorkspaceButton>
      </div>
      {open.comments && (
        <CommentsPanel
          onClose={() => show('comments', false)}
          onSelectComment={(comment) => {
            show('comments', false);
            onShowComment(comment);
          }}
        />
      )}
      <PerformanceDashboard isOpen={open.performance} onClose={() => show('performance', false)} />
      <DebuggerPanel isOpen={open.debugger} onClose={() => show('debugger', false)} />
    </>
  );
}
