// Dialogs and previews opened from a node view live under the document body:
// inside the canvas they would be moved and scaled with the view, and their
// clicks would reach the node (selecting or dragging it).
import type { ReactNode, SyntheticEvent } from 'react';
import { createPortal } from 'react-dom';

const stop = (event: SyntheticEvent) => event.stopPropagation();

export function BodyPortal({ children }: { children: ReactNode }) {
  return createPortal(
    <div
      className="nodrag nopan nowheel"
      onClick={stop}
      onDoubleClick={stop}
      onPointerDown={stop}
      onMouseDown={stop}
      onKeyDown={stop}
      onWheel={stop}
      onContextMenu={stop}
    >
      {children}
    </div>,
    document.body,
  );
}
