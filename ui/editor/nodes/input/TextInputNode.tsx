// The text input node: a named piece of text with one unnamed output.
import { useState } from 'react';
import { NodeResizer, Position, type NodeProps } from '@xyflow/react';
import { NodeContents, NodeHandle, useDistantCardSize } from '../kit/distantCard';
import { ChevronDown, ChevronUp } from 'lucide-react';
import { Copy, FileText, Sparkles, Trash2 } from '../kit/nodeIcons';
import { PromptOptimizerDialog } from '../../prompt/PromptOptimizerDialog';
import { copyText } from '../../../base/mediaLinks';
import { NodeButton } from '../kit/NodeControls';
import { isExpanded, removeNode, textField, useNodeDataWriter } from '../kit/nodeActions';
import type { GraphNode } from '../../../base/graphTypes';

export const DEFAULT_VARIABLE_NAME = 'text_output';

export function TextInputNode({ id, data, selected }: NodeProps<GraphNode>) {
  const write = useNodeDataWriter(id);
  const [optimizerOpen, setOptimizerOpen] = useState(false);
  const text = textField(data.text);
  const variableName = textField(data.variableName);
  const expanded = isExpanded(data);
  const toggle = () => write({ isExpanded: !expanded });
  const distantSize = useDistantCardSize();

  return (
    <div
      className="flex h-full min-h-[80px] min-w-[380px] max-w-[480px] flex-col overflow-visible rounded-xl border-2 bg-[#1E1E22] text-white shadow-lg"
      style={{ ...distantSize, borderColor: selected ? 'var(--accent-primary)' : 'rgba(255, 255, 255, 0.1)' }}
      data-testid="text-input-node"
    >
      <NodeResizer isVisible={selected} minWidth={380} minHeight={80} maxWidth={480} />
      <NodeContents>
        <div
          className="flex cursor-pointer items-center justify-between gap-2 rounded-t-[10px] px-3 py-2"
          style={{ background: 'linear-gradient(90deg, #6366F1, #8B5CF6)' }}
          onClick={toggle}
          data-testid="text-input-header"
        >
          <div className="flex items-center gap-2">
            <FileText size={16} />
            <div>
              <div className="text-sm font-medium">文本输入</div>
              <div className="text-[11px] text-white/80">变量: {variableName || DEFAULT_VARIABLE_NAME}</div>
            </div>
          </div>
          <div className="flex items-center gap-1">
            <NodeButton title={expanded ? '收起' : '展开'} onClick={toggle} className="text-white/90">
              {expanded ? <ChevronUp size={14} /> : <ChevronDown size={14} />}
            </NodeButton>
            <NodeButton title="删除节点" onClick={() => removeNode(id)} className="text-white/90 hover:text-[#FCA5A5]">
              <Trash2 size={14} />
            </NodeButton>
          </div>
        </div>

        {expanded && (
          <div className="flex flex-1 flex-col gap-2 p-3 text-sm">
            <label className="flex flex-col gap-1">
              <span className="text-xs text-[#A1A1AA]">变量名称</span>
              <input
                className="nodrag rounded-lg border border-white/10 bg-[#121214] px-2 py-1 outline-none focus:border-[var(--accent-primary)]"
                placeholder={DEFAULT_VARIABLE_NAME}
                value={variableName}
                onChange={(event) => write({ variableName: event.target.value })}
              />
            </label>
            <div className="flex items-center justify-between">
              <span className="text-xs text-[#A1A1AA]">文本内容</span>
              <div className="flex items-center gap-1">
                <NodeButton title="优化提示词" onClick={() => setOptimizerOpen(true)} className="gap-1 px-1.5 text-xs text-[#C4B5FD]">
                  <Sparkles size={12} />
                  优化
                </NodeButton>
                <NodeButton title="复制文本" onClick={() => copyText(text)}>
                  <Copy size={12} />
                </NodeButton>
              </div>
            </div>
            <textarea
              className="nodrag nowheel w-full resize-none rounded-lg border border-white/10 bg-[#121214] px-2 py-1.5 outline-none focus:border-[var(--accent-primary)]"
              placeholder="输入文本内容..."
              rows={4}
              value={text}
              onChange={(event) => write({ text: event.target.value })}
            />
            <div className="text-right text-xs text-[#71717A]">{text.length} 字符</div>
          </div>
        )}
      </NodeContents>

      {expanded && <NodeHandle type="source" position={Position.Right} />}
      <PromptOptimizerDialog
        isOpen={optimizerOpen}
        onClose={() => setOptimizerOpen(false)}
        originalPrompt={text}
        onApply={(optimized) => write({ text: optimized })}
      />
    </div>
  );
}
