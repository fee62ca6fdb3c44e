// What the generation nodes share around their bodies: the header with its
// collapse and delete buttons, and a guard that keeps a failing body inside the node.
import { Component, type ReactNode } from 'react';
import { useCanvasStore } from '../canvasStore';
import { removeNode } from '../nodes/nodeActions';

export interface NodeHeaderProps {
  nodeId: string;
  icon: ReactNode;
  title: string;
  subtitle?: string;
  isExpanded: boolean;
}

export function NodeHeader({ nodeId, icon, title, subtitle, isExpanded }: NodeHeaderProps) {
  const toggle = () => useCanvasStore.getState().updateNodeData(nodeId, { isExpanded: !isExpanded });
  // One undo step, like every node's close button.
  const remove = () => removeNode(nodeId);
  return (
    <div className="flex items-center gap-2 border-b border-white/10 px-3 py-2">
      <span className="text-lg">{icon}</span>
      <div className="min-w-0 flex-1">
        <div className="text-sm font-medium text-white">{title}</div>
        {subtitle !== undefined && <div className="truncate text-[11px] text-[#A1A1AA]" data-testid="node-model-name">{subtitle}</div>}
      </div>
      <button type="button" onClick={toggle} className="nodrag rounded px-1.5 text-white hover:bg-white/10" data-testid="node-collapse">
        {isExpanded ? '−' : '+'}
      </button>
      <button type="button" title="关闭节点" onClick={remove} className="nodrag rounded px-1.5 text-white hover:bg-red-500/40">
        ×
      </button>
    </div>
  );
}

interface GuardProps {
  logPrefix: string;
  children: ReactNode;
}

interface GuardState {
  error: unknown;
  failed: boolean;
}

export class NodeBodyGuard extends Component<GuardProps, GuardState> {
  state: GuardState = { error: null, failed: false };

  static getDerivedStateFromError(error: unknown): GuardState {
    return { error, failed: true };
  }

  componentDidCatch(error: unknown): void {
    console.error(this.props.logPrefix, error);
  }

  render() {
    if (!this.state.failed) return this.props.children;
    const text = this.state.error instanceof Error && this.state.error.message ? this.state.error.message : '节点渲染时发生未知错误';
    return (
      <div className="m-2 rounded border border-red-500/50 bg-red-500/10 p-2 text-xs text-red-400" role="alert">
        <div className="font-medium">节点渲染错误</div>
        <div>{text}</div>
        <button type="button" className="nodrag mt-1 underline" onClick={() => this.setState({ error: null, failed: false })}>
          重试
        </button>
      </div>
    );
  }
}
