// What the generation nodes share around their bodies: the frame with its
// common handles, the header with its collapse and delete buttons, a guard that
// keeps a failing body inside the node, and the run button.
import { Component, type ReactNode } from 'react';
import { NodeResizer, Position, type NodeProps } from '@xyflow/react';
import { NodeContents, NodeHandle, useDistantCardSize } from './distantCard';
import { useCanvasStore } from '../../../graph/canvasStore';
import type { GraphNode } from '../../../base/graphTypes';
import { removeNode } from './nodeActions';
import { runButtonLabel, type NodeTask } from './runRecord';
import { errorText } from '../../../base/plainObject';

/** What a generation view reads of the props the canvas gives a node view. */
export type GenerationNodeProps = Pick<NodeProps<GraphNode>, 'id' | 'data' | 'selected'>;

export const handleStyle = (top: string, color: string) => ({ top, background: color, width: 10, height: 10 });

/**
 * The outside of a generation node: selection ring, resizer, the API and
 * prompt inputs every such node takes, the node's own handles, the header and,
 * while expanded, the guarded body.
 */
export function GenerationNodeFrame({
  id,
  data,
  selected,
  testId,
  accent,
  icon,
  title,
  subtitle,
  handles,
  logPrefix,
  children,
}: GenerationNodeProps & {
  testId: string;
  /** The selection ring's colour. */
  accent: string;
  icon: ReactNode;
  title: string;
  subtitle?: string;
  /** The handles beyond the API and prompt inputs. */
  handles: ReactNode;
  logPrefix: string;
  children: ReactNode;
}) {
  const isExpanded = data.isExpanded !== false;
  const distantSize = useDistantCardSize();
  return (
    <div
      data-testid={testId}
      data-node-id={id}
      className="relative h-full min-w-[320px] max-w-[360px] rounded-xl border border-white/10 bg-[#1A1A1D]"
      style={{ ...distantSize, boxShadow: selected ? `0 0 0 2px ${accent}` : undefined }}
    >
      <NodeResizer isVisible={!!selected} minWidth={320} minHeight={200} />
      <NodeHandle type="target" position={Position.Left} id="api-config" title="API配置" style={handleStyle('15%', '#007AFF')} />
      <NodeHandle type="target" position={Position.Left} id="prompt" title="提示词输入" style={handleStyle('30%', '#28A745')} />
      {handles}
      <NodeContents>
        <NodeHeader nodeId={id} icon={icon} title={title} subtitle={subtitle} isExpanded={isExpanded} />
      </NodeContents>
      {/* A body follows its node's runs even while distant; it then draws nothing. */}
      {isExpanded && <NodeBodyGuard logPrefix={logPrefix}>{children}</NodeBodyGuard>}
    </div>
  );
}

/** Runs the node; shut while it runs or while no model has a key. */
export function RunButton({
  task,
  noneAvailable,
  onRun,
  colorClassName,
}: {
  task: NodeTask | undefined;
  noneAvailable: boolean;
  onRun: () => void;
  /** The background class in the node's colour. */
  colorClassName: string;
}) {
  return (
    <button
      type="button"
      data-testid="run-button"
      disabled={task?.status === 'processing' || noneAvailable}
      onClick={onRun}
      className={`nodrag rounded ${colorClassName} py-1.5 font-medium text-white disabled:cursor-not-allowed disabled:opacity-50`}
    >
      {runButtonLabel(task, noneAvailable)}
    </button>
  );
}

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
    const text = errorText(this.state.error, '节点渲染时发生未知错误');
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
