// Header buttons shared by the node views. They act without selecting or
// dragging the node.
import type { MouseEvent, ReactNode } from 'react';
import { X } from './nodeIcons';
import { removeNode, useNodeDataWriter } from './nodeActions';

export function NodeButton({
  title,
  onClick,
  children,
  className = '',
}: {
  title?: string;
  onClick: () => void;
  children: ReactNode;
  className?: string;
}) {
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      className={`nodrag flex h-6 min-w-6 items-center justify-center rounded text-[#A1A1AA] hover:bg-white/10 hover:text-white ${className}`}
      onPointerDown={(event) => event.stopPropagation()}
      onMouseDown={(event) => event.stopPropagation()}
      onClick={(event: MouseEvent) => {
        event.stopPropagation();
        onClick();
      }}
    >
      {children}
    </button>
  );
}

/** "−" while expanded, "+" while collapsed. */
export function CollapseButton({ expanded, onToggle }: { expanded: boolean; onToggle: () => void }) {
  return (
    <NodeButton title={expanded ? '折叠' : '展开'} onClick={onToggle} className="text-base leading-none">
      {expanded ? '−' : '+'}
    </NodeButton>
  );
}

export function CloseNodeButton({ onClose, title = '关闭节点' }: { onClose: () => void; title?: string }) {
  return (
    <NodeButton title={title} onClick={onClose} className="hover:text-[#EF4444]">
      <X size={14} />
    </NodeButton>
  );
}

/** A node's title bar: its own title on the left, collapse and close on the right. */
export function NodeHeader({
  nodeId,
  expanded,
  children,
  className = '',
}: {
  nodeId: string;
  expanded: boolean;
  children: ReactNode;
  className?: string;
}) {
  const write = useNodeDataWriter(nodeId);
  return (
    <div className={`flex items-center justify-between border-b border-white/10 px-3 py-2 ${className}`}>
      <div className="flex items-center gap-2">{children}</div>
      <div className="flex items-center gap-1">
        <CollapseButton expanded={expanded} onToggle={() => write({ isExpanded: !expanded })} />
        <CloseNodeButton onClose={() => removeNode(nodeId)} />
      </div>
    </div>
  );
}
