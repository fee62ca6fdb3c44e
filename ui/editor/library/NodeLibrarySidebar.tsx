// The library at the left of the canvas, with a splitter on its right edge.
import { useEffect, useRef, useState, type MouseEvent as ReactMouseEvent } from 'react';
import type { NodeDefinition } from './nodeDefinitions';
import { FIRST_SIDEBAR_WIDTH, draggedWidth } from './libraryLists';
import { NodeLibraryPanel } from './NodeLibraryPanel';

export const SPLITTER_COLOUR = '#2D2D2D';
export const SPLITTER_ACTIVE_COLOUR = '#007AFF';

export interface NodeLibrarySidebarProps {
  onAddNode(definition: NodeDefinition): void;
  isVisible?: boolean;
}

export function NodeLibrarySidebar({ onAddNode, isVisible = true }: NodeLibrarySidebarProps) {
  const [width, setWidth] = useState(FIRST_SIDEBAR_WIDTH);
  const [dragging, setDragging] = useState(false);
  const [hovered, setHovered] = useState(false);
  const press = useRef({ x: 0, width: FIRST_SIDEBAR_WIDTH });

  useEffect(() => {
    if (!dragging) return;
    const move = (event: MouseEvent) => setWidth(draggedWidth(press.current.width, event.clientX - press.current.x));
    const up = () => setDragging(false);
    const { cursor, userSelect } = document.body.style;
    document.body.style.cursor = 'col-resize';
    document.body.style.userSelect = 'none';
    document.addEventListener('mousemove', move);
    document.addEventListener('mouseup', up);
    return () => {
      document.removeEventListener('mousemove', move);
      document.removeEventListener('mouseup', up);
      document.body.style.cursor = cursor;
      document.body.style.userSelect = userSelect;
    };
  }, [dragging]);

  if (!isVisible) return null;

  const startDrag = (event: ReactMouseEvent) => {
    event.preventDefault();
    press.current = { x: event.clientX, width };
    setDragging(true);
  };

  return (
    <aside data-testid="node-library-sidebar" className="relative flex h-full shrink-0" style={{ width }}>
      <NodeLibraryPanel onAddNode={onAddNode} width={width - 4} />
      <div
        role="separator"
        aria-orientation="vertical"
        aria-valuenow={width}
        data-testid="library-splitter"
        onMouseDown={startDrag}
        onMouseEnter={() => setHovered(true)}
        onMouseLeave={() => setHovered(false)}
        className="h-full w-1 cursor-col-resize"
        style={{ background: dragging || hovered ? SPLITTER_ACTIVE_COLOUR : SPLITTER_COLOUR }}
      />
    </aside>
  );
}
