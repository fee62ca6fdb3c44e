// The prompt node: a prompt and a negative prompt that generation nodes take
// through a link. The prompt is also written under four other names so that
// every reader finds it.
import { useMemo, useState, type ChangeEvent, type CompositionEvent } from 'react';
import { NodeResizer, Position, type NodeProps } from '@xyflow/react';
import { NodeContents, NodeHandle, useDistantCardSize } from '../kit/distantCard';
import { MessageSquare } from 'lucide-react';
import { Link2, Sparkles } from '../kit/nodeIcons';
import { useNeighbourhood } from '../../../graph/neighbourhoodWatch';
import { nodeById, outgoingEdges } from '../../../graph/graphIndex';
import { PromptOptimizerDialog } from '../../prompt/PromptOptimizerDialog';
import { promptStats } from '../../prompt/promptStats';
import { NodeHeader } from '../kit/NodeControls';
import { currentNodeData, isExpanded, textField, useNodeDataWriter } from '../kit/nodeActions';
import type { GraphNode } from '../../../base/graphTypes';

/** The prompt and its copies, written together in one update. */
export function promptPatch(text: string): Record<string, string> {
  return { prompt: text, text, content: text, value: text, localPrompt: text };
}

export function PromptNode({ id, data, selected }: NodeProps<GraphNode>) {
  const write = useNodeDataWriter(id);
  const [optimizerOpen, setOptimizerOpen] = useState(false);
  const prompt = textField(data.prompt);
  const negativePrompt = textField(data.negativePrompt);
  const expanded = isExpanded(data);
  const stats = useMemo(() => promptStats(prompt), [prompt]);
  // Through the shared indexes, re-read only when a node around this one changes.
  const downstreamCount = useNeighbourhood(
    id,
    (state) => outgoingEdges(state.edges, id).filter((edge) => nodeById(state.nodes, edge.target) !== undefined).length,
  );

  const writePrompt = (text: string) => write(promptPatch(text));

  const onPromptInput = (event: ChangeEvent<HTMLTextAreaElement>) => {
    const text = event.target.value;
    if (text !== textField(currentNodeData(id)?.prompt)) writePrompt(text);
  };
  const onNegativeInput = (event: ChangeEvent<HTMLTextAreaElement>) => {
    const text = event.target.value;
    if (text !== textField(currentNodeData(id)?.negativePrompt)) write({ negativePrompt: text });
  };

  const distantSize = useDistantCardSize();
  return (
    <div
      className="flex h-full min-w-[320px] max-w-[400px] flex-col rounded-xl border-2 bg-[#1E1E22] text-white shadow-lg"
      style={{ ...distantSize, borderColor: selected ? '#00E5FF' : 'rgba(255, 255, 255, 0.1)' }}
      data-testid="prompt-node"
    >
      <NodeResizer isVisible={selected} minWidth={320} minHeight={200} maxWidth={400} />
      <NodeContents>
        <NodeHeader nodeId={id} expanded={expanded} className="gap-2">
          <MessageSquare size={16} className="text-[#00E5FF]" />
          <span className="text-sm font-medium">提示词节点</span>
          {downstreamCount > 0 && (
            <span data-testid="downstream-count" className="flex items-center gap-0.5 text-xs text-[#00E5FF]" title="下游节点">
              <Link2 size={12} />
              {downstreamCount}
            </span>
          )}
        </NodeHeader>

        {expanded && (
          <div className="flex flex-1 flex-col gap-2 p-3">
            <textarea
              className="nodrag nowheel w-full resize-none rounded-lg border border-white/10 bg-[#121214] px-2 py-1.5 text-sm outline-none focus:border-[#00E5FF]"
              placeholder="输入提示词..."
              rows={3}
              value={prompt}
              onChange={onPromptInput}
              onCompositionEnd={(event: CompositionEvent<HTMLTextAreaElement>) => writePrompt(event.currentTarget.value)}
            />
            <textarea
              className="nodrag nowheel w-full resize-none rounded-lg border border-white/10 bg-[#121214] px-2 py-1.5 text-sm outline-none focus:border-[#00E5FF]"
              placeholder="反面提示词..."
              rows={2}
              value={negativePrompt}
              onChange={onNegativeInput}
              onCompositionEnd={(event: CompositionEvent<HTMLTextAreaElement>) => write({ negativePrompt: event.currentTarget.value })}
            />
            <div className="flex items-stretch gap-2">
              <button
                type="button"
                title="优化提示词"
                onClick={() => setOptimizerOpen(true)}
                className="nodrag flex items-center gap-1 rounded-lg bg-[#8B5CF6]/20 px-2.5 text-xs text-[#C4B5FD] hover:bg-[#8B5CF6]/30"
              >
                <Sparkles size={12} />
                优化
              </button>
              <div className="flex-1 rounded-lg bg-[#121214] px-2 py-1">
                <div className="text-[10px] text-[#71717A]">词数 / 字符</div>
                <div data-testid="prompt-counts" className="text-xs">
                  {stats.words} / {stats.characters}
                </div>
              </div>
              <div className="flex-1 rounded-lg bg-[#121214] px-2 py-1">
                <div className="text-[10px] text-[#71717A]">质量</div>
                <div data-testid="prompt-score" className="text-xs font-medium" style={{ color: stats.color }}>
                  {stats.score}%
                </div>
              </div>
            </div>
          </div>
        )}
      </NodeContents>

      <NodeHandle type="source" position={Position.Right} id="prompt" title="提示词输出" />
      <PromptOptimizerDialog
        isOpen={optimizerOpen}
        onClose={() => setOptimizerOpen(false)}
        originalPrompt={prompt}
        onApply={writePrompt}
      />
    </div>
  );
}
