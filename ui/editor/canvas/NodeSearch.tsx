// The node search box (Ctrl+P): lists nodes by type or label and jumps to one.
import type { WheelEvent } from 'react';
import { useCanvasStore } from '../../graph/canvasStore';
import type { GraphNode } from '../../base/graphTypes';
import { SEARCH_EMPTY, SEARCH_PLACEHOLDER, searchNodes, searchRow } from './nodeSearch';

export interface NodeSearchProps {
  text: string;
  onTextChange(text: string): void;
  onJump(node: GraphNode): void;
  onWheel(event: WheelEvent): void;
}

export function NodeSearch({ text, onTextChange, onJump, onWheel }: NodeSearchProps) {
  const nodes = useCanvasStore((state) => state.nodes);
  const matches = searchNodes(nodes, text);
  return (
    <div
      data-testid="node-search"
      className="absolute left-1/2 top-4 z-30 w-80 -translate-x-1/2 rounded-xl border border-white/10 bg-[#1A1A1D]/95 text-sm text-[#FAFAFA] shadow-glass-panel backdrop-blur"
      onWheel={onWheel}
    >
      <input
        autoFocus
        value={text}
        onChange={(event) => onTextChange(event.target.value)}
        placeholder={SEARCH_PLACEHOLDER}
        className="w-full rounded-t-xl border-b border-white/10 bg-transparent px-3 py-2 text-[#FAFAFA] outline-none placeholder:text-[#71717A]"
      />
      <div className="max-h-64 overflow-y-auto">
        {matches.length === 0 ? (
          <div className="px-3 py-4 text-center text-[#71717A]">{SEARCH_EMPTY}</div>
        ) : (
          matches.map((node) => {
            const row = searchRow(node);
            return (
              <button
                key={node.id}
                type="button"
                data-testid="node-search-row"
                className="flex w-full items-center justify-between gap-2 px-3 py-2 text-left hover:bg-white/10"
                onClick={() => onJump(node)}
              >
                <span className="flex flex-col">
                  <span className="font-medium">{row.type}</span>
                  <span className="text-xs text-[#71717A]">{row.id}</span>
                </span>
                <span className="text-xs text-[#A1A1AA]">{row.position}</span>
              </button>
            );
          })
        )}
      </div>
      <div className="flex justify-between gap-2 border-t border-white/10 px-3 py-1.5 text-[11px] text-[#71717A]">
        <span>↑↓ 导航</span>
        <span>Enter 跳转</span>
        <span>Esc 关闭</span>
      </div>
    </div>
  );
}
