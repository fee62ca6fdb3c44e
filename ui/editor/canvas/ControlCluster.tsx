// The canvas's control buttons with the minimap below them, near the lower
// right corner; the user can drag the cluster away and double-click it home.
import { ControlButton, Controls, useStore, useStoreApi } from '@xyflow/react';
import { Lock, Maximize, Unlock } from 'lucide-react';
import { useEffect, useRef, useState, type MouseEvent, type WheelEvent } from 'react';
import { CanvasMinimap } from './CanvasMinimap';

const CLUSTER_MARGIN = 16;

export interface ControlClusterProps {
  onFit(): void;
  onWheel(event: WheelEvent): void;
}

export function ControlCluster({ onFit, onWheel }: ControlClusterProps) {
  const [offset, setOffset] = useState({ x: 0, y: 0 });
  const [dragging, setDragging] = useState(false);
  const endDrag = useRef<(() => void) | null>(null);
  const storeApi = useStoreApi();
  const interactive = useStore((s) => s.nodesDraggable || s.nodesConnectable || s.elementsSelectable);

  useEffect(() => () => endDrag.current?.(), []);

  const onMouseDown = (event: MouseEvent) => {
    if (event.button !== 0) return;
    const start = { x: event.clientX, y: event.clientY, offset };
    const move = (moveEvent: globalThis.MouseEvent) =>
      setOffset({ x: start.offset.x + moveEvent.clientX - start.x, y: start.offset.y + moveEvent.clientY - start.y });
    const previousUserSelect = document.body.style.userSelect;
    const stop = () => {
      document.removeEventListener('mousemove', move);
      document.removeEventListener('mouseup', stop);
      document.body.style.userSelect = previousUserSelect;
      endDrag.current = null;
      setDragging(false);
    };
    endDrag.current?.();
    document.addEventListener('mousemove', move);
    document.addEventListener('mouseup', stop);
    document.body.style.userSelect = 'none';
    endDrag.current = stop;
    setDragging(true);
  };

  const toggleLock = () => {
    const next = !interactive;
    storeApi.setState({ nodesDraggable: next, nodesConnectable: next, elementsSelectable: next });
  };

  return (
    <div
      data-testid="control-cluster"
      className="absolute z-10 flex flex-col items-end gap-2"
      style={{ right: CLUSTER_MARGIN - offset.x, bottom: CLUSTER_MARGIN - offset.y, cursor: dragging ? 'grabbing' : undefined }}
      onWheel={onWheel}
    >
      <div data-testid="control-buttons" onMouseDown={onMouseDown} onDoubleClick={() => setOffset({ x: 0, y: 0 })}>
        <Controls orientation="horizontal" showFitView={false} showInteractive={false} style={{ position: 'static', margin: 0, flexDirection: 'row' }}>
          <ControlButton onClick={onFit} title="适应视图" aria-label="适应视图">
            <Maximize size={12} />
          </ControlButton>
          <ControlButton onClick={toggleLock} title={interactive ? '锁定画布' : '解锁画布'} aria-label={interactive ? '锁定画布' : '解锁画布'}>
            {interactive ? <Unlock size={12} /> : <Lock size={12} />}
          </ControlButton>
        </Controls>
      </div>
      <CanvasMinimap width={300} height={200} />
    </div>
  );
}
