// The Seedream node: runs its own generation with the Seedream client and keeps the run on the node.
import { useMemo, useState } from 'react';
import { NodeResizer, Position, type NodeProps } from '@xyflow/react';
import { NodeContents, NodeHandle, useDistantCardSize } from '../kit/distantCard';
import { useCanvasStore } from '../../../graph/canvasStore';
import { useIncomingLinks } from '../kit/incomingLinks';
import { NodeBodyGuard } from '../kit/NodeChrome';
import { removeNode } from '../kit/nodeActions';
import { linkedPromptOf, type LinkedPrompt } from './linkedPrompt';
import { ReferencePictures } from './ReferencePictures';
import { runSeedream, type SeedreamTask } from './seedreamRun';
import { SeedreamResult } from './SeedreamResult';
import { AlgorithmSettings, OutputSettings } from './SeedreamSettingsPanel';
import { chooseMode, configOf, modeOf, paramsOf, seedreamModes, showsPictures } from './seedreamSettings';
import type { GraphNode } from '../../../base/graphTypes';

const ACCENT = '#8B5CF6';
const handle = (color: string) => ({ background: color, width: 10, height: 10 });

function taskOf(data: GraphNode['data']): SeedreamTask | undefined {
  const task = data.task;
  return task && typeof task === 'object' && !Array.isArray(task) ? (task as unknown as SeedreamTask) : undefined;
}

function StatusIcon({ status }: { status: string | undefined }) {
  if (status === 'processing') return <span className="inline-block h-3 w-3 animate-spin rounded-full border-2 border-[#8B5CF6] border-t-transparent" data-testid="seedream-status" aria-label="processing" />;
  if (status === 'completed') return <span className="text-green-400" data-testid="seedream-status" aria-label="completed">✓</span>;
  if (status === 'failed') return <span className="text-red-400" data-testid="seedream-status" aria-label="failed">✕</span>;
  return null;
}

function useLinkedPrompt(nodeId: string): LinkedPrompt {
  const { edges, sources: nodes } = useIncomingLinks(nodeId);
  const linked = useMemo(() => linkedPromptOf(nodeId, nodes, edges), [nodeId, nodes, edges]);
  // Narrow the result so the body only redraws when the texts change.
  return useMemo(() => linked, [linked.prompt, linked.negativePrompt]); // eslint-disable-line react-hooks/exhaustive-deps
}

function ModePicker({ nodeId, mode }: { nodeId: string; mode: string }) {
  const current = seedreamModes.find((entry) => entry.value === mode);
  return (
    <section className="flex flex-col gap-1">
      <div className="font-medium text-[#A1A1AA]">生成模式</div>
      <div className="grid grid-cols-2 gap-1">
        {seedreamModes.map((entry) => (
          <button
            key={entry.value}
            type="button"
            aria-pressed={entry.value === mode}
            onClick={() => chooseMode(nodeId, entry.value)}
            className={`nodrag rounded px-2 py-1 ${entry.value === mode ? 'bg-[#8B5CF6] text-white' : 'bg-[#2A2A2E] hover:bg-[#3A3A3E]'}`}
          >
            {entry.icon} {entry.label}
          </button>
        ))}
      </div>
      {current && <div className="text-[#A1A1AA]" data-testid="seedream-mode-description">{current.description}</div>}
    </section>
  );
}

function PromptSection({ linked }: { linked: LinkedPrompt }) {
  return (
    <section className="flex flex-col gap-1">
      <div className="font-medium text-[#A1A1AA]">提示词</div>
      {linked.prompt ? (
        <div className="rounded bg-[#2A2A2E] p-2" data-testid="seedream-linked-prompt">
          <span className="mr-1 rounded bg-green-600/30 px-1 text-green-300">已连接</span>
          <span>{linked.prompt}</span>
          {linked.negativePrompt && <div className="mt-1 text-[#A1A1AA]">反面: {linked.negativePrompt}</div>}
        </div>
      ) : (
        <div className="rounded border border-dashed border-white/10 p-2 text-[#A1A1AA]">
          <div>💡 请连接提示词节点</div>
          <div>提示词节点可以连接多个生成节点</div>
        </div>
      )}
    </section>
  );
}

function SeedreamBody({ id, data }: { id: string; data: GraphNode['data'] }) {
  const linked = useLinkedPrompt(id);
  const [generating, setGenerating] = useState(false);
  const mode = modeOf(data);
  const config = configOf(data);
  const params = paramsOf(data);
  const task = taskOf(data);

  const run = async () => {
    setGenerating(true);
    try {
      await runSeedream(id, linked);
    } finally {
      setGenerating(false);
    }
  };

  return (
    <div className="flex flex-col gap-3 p-3 text-xs text-white">
      <ModePicker nodeId={id} mode={mode} />
      {showsPictures(mode) && <ReferencePictures nodeId={id} mode={mode} pictures={params.referenceImages} />}
      <PromptSection linked={linked} />
      <OutputSettings nodeId={id} config={config} />
      <AlgorithmSettings nodeId={id} params={params} />
      {task?.status === 'processing' && (
        <div className="flex flex-col gap-1" data-testid="seedream-progress">
          <div className="flex justify-between">
            <span>生成中...</span>
            <span>{task.progress ?? 0}%</span>
          </div>
          <div className="h-1.5 overflow-hidden rounded bg-[#2A2A2E]">
            <div className="h-full bg-[#8B5CF6]" style={{ width: `${task.progress ?? 0}%` }} />
          </div>
        </div>
      )}
      {task?.status === 'completed' && <SeedreamResult task={task} />}
      {task?.status === 'failed' && task.error && (
        <div role="alert" className="rounded border border-red-500/50 bg-red-500/10 p-2 text-red-400">
          {task.error}
        </div>
      )}
      <button
        type="button"
        data-testid="seedream-run"
        disabled={generating}
        onClick={() => void run()}
        className="nodrag rounded bg-[#8B5CF6] py-1.5 font-medium text-white disabled:cursor-not-allowed disabled:opacity-50"
      >
        {generating ? '生成中...' : '生成图像'}
      </button>
    </div>
  );
}

export function SeedreamNode({ id, data, selected }: NodeProps<GraphNode>) {
  const expanded = data.isExpanded !== false;
  const mode = modeOf(data);
  const toggle = () => useCanvasStore.getState().updateNodeData(id, { isExpanded: !expanded });
  const distantSize = useDistantCardSize();
  return (
    <div
      data-testid="seedream-node"
      className="relative h-full min-h-[60px] min-w-[320px] max-w-[420px] rounded-xl border bg-[#1A1A1D]"
      style={{ ...distantSize, borderColor: selected ? ACCENT : 'rgba(255,255,255,0.1)' }}
    >
      <NodeResizer isVisible={!!selected} minWidth={320} maxWidth={420} minHeight={60} />
      <NodeHandle type="target" position={Position.Top} id="api-config" title="API配置输入" style={handle('#007AFF')} />
      <NodeHandle type="target" position={Position.Left} id="prompt" title="提示词输入" style={{ ...handle('#28A745'), top: '25%' }} />
      {showsPictures(mode) && (
        <NodeHandle type="target" position={Position.Left} id="referenceImage" title="参考图输入" style={{ ...handle('#F59E0B'), top: '35%' }} />
      )}
      <NodeHandle type="source" position={Position.Right} id="imageOutput" title="图片输出" style={handle(ACCENT)} />
      <NodeContents>
        <div className="flex cursor-pointer items-center gap-2 border-b border-white/10 px-3 py-2" onClick={toggle} data-testid="seedream-header">
          <span className="text-lg">🎨</span>
          <div className="min-w-0 flex-1">
            <div className="text-sm font-medium text-white">即梦生图</div>
            <div className="text-[11px] text-[#A1A1AA]">Seedream</div>
          </div>
          <StatusIcon status={taskOf(data)?.status} />
          <button
            type="button"
            className="nodrag rounded px-1.5 text-white hover:bg-white/10"
            data-testid="node-collapse"
            onClick={(event) => {
              event.stopPropagation();
              toggle();
            }}
          >
            {expanded ? '▾' : '▸'}
          </button>
          <button
            type="button"
            title="删除节点"
            className="nodrag rounded px-1.5 text-white hover:bg-red-500/40"
            onClick={(event) => {
              event.stopPropagation();
              removeNode(id);
            }}
          >
            ×
          </button>
        </div>
        {expanded && (
          <NodeBodyGuard logPrefix="[SeedreamNode] 渲染失败:">
            <SeedreamBody id={id} data={data} />
          </NodeBodyGuard>
        )}
      </NodeContents>
    </div>
  );
}
