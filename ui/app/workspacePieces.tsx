// The workspace pieces the editor hosts (comment layer and panel, performance
// dashboard, debugger) and the counts on their buttons.
import type { WorkspacePanels } from '../editor/canvas/WorkspaceButtons';
import { CommentLayer, CommentsPanel, useUnreadCommentCount } from '../workspace/comments';
import { DebuggerPanel } from '../workspace/debugger/DebuggerPanel';
import { useBreakpointCount } from '../workspace/debugger/useDebugger';
import { PerformanceDashboard } from '../workspace/performance/PerformanceDashboard';

export const workspacePanels: WorkspacePanels = {
  CommentLayer,
  CommentsPanel,
  PerformanceDashboard,
  DebuggerPanel,
  useUnreadCommentCount,
  useBreakpointCount,
};
