// The editor's right-click menus: one for a node, one for empty canvas.
import { useLayoutEffect, useRef, useState } from 'react';

export type ContextMenuState = { x: number; y: number; nodeId?: string };

export interface ContextMenuActions {
  jumpToNode(nodeId: string): void;
  duplicateSelection(): void;
  deleteNode(nodeId: string): void;
  selectAll(): void;
  fitView(): void;
  clearSelection(): void;
}

interface Item {
  label: string;
  danger?: boolean;
  act(): void;
}

export function CanvasContextMenu({ menu, actions, onClose }: { menu: ContextMenuState; actions: ContextMenuActions; onClose(): void }) {
  const { nodeId } = menu;
  const boxRef = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState({ left: menu.x, top: menu.y });
  // Opened near the window's edge, the menu stays inside the window.
  useLayoutEffect(() => {
    const box = boxRef.current?.getBoundingClientRect();
    const width = box?.width ?? 0;
    const height = box?.height ?? 0;
    setPlace({
      left: Math.max(0, Math.min(menu.x, window.innerWidth - width)),
      top: Math.max(0, Math.min(menu.y, window.innerHeight - height)),
    });
  }, [menu.x, menu.y]);
  const items: Item[] = nodeId
    ? [
        { label: '跳转到节点', act: () => actions.jumpToNode(nodeId) },
        { label: '复制节点', act: () => actions.duplicateSelection() },
        { label: '删除节点', danger: true, act: () => actions.deleteNode(nodeId) },
      ]
    : [
        { label: '全选节点', act: () => actions.selectAll() },
        { label: '适应视图', act: () => actions.fitView() },
        { label: '取消选择', act: () => actions.clearSelection() },
      ];
  return (
    <div
      ref={boxRef}
      role="menu"
      data-testid="canvas-context-menu"
      className="fixed z-50 min-w-48 rounded-lg border border-white/10 bg-[#1A1A1D] py-1 text-sm text-[#FAFAFA] shadow-glass-panel"
      style={place}
      onContextMenu={(event) => event.preventDefault()}
    >
      {items.map((item) => (
        <button
          key={item.label}
          type="button"
          role="menuitem"
          className={`block w-full px-4 py-2 text-left hover:bg-white/10 ${item.danger ? 'text-[#EF4444]' : ''}`}
          onClick={() => {
            item.act();
            onClose();
          }}
        >
          {item.label}
        </button>
      ))}
    </div>
  );
}
