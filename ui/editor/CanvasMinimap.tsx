// A minimap of the whole graph (including nodes culling leaves undrawn),
// painted on a canvas: panning redraws a few rectangles instead of re-laying
// out one element per node. It neither pans nor zooms the view.
import { useStore } from '@xyflow/react';
import { useLayoutEffect, useMemo, useRef } from 'react';
import { useCanvasStore } from '../graph/canvasStore';
import { graphBounds, nodeSize } from './fitView';

const MINIMAP_COLOURS: Readonly<Record<string, string>> = {
  videoGen: '#4A90D9',
  imageGen: '#9B59B6',
  imageInput: '#2ECC71',
  videoInput: '#3498DB',
};
const OTHER_COLOUR = '#555555';
const MASK_COLOUR = 'rgba(0, 122, 255, 0.1)';
const MASK_STROKE = '#007aff';

export const minimapColour = (type: string | undefined): string => MINIMAP_COLOURS[type ?? ''] ?? OTHER_COLOUR;

export function CanvasMinimap({ width = 300, height = 200 }: { width?: number; height?: number }) {
  const nodes = useCanvasStore((state) => state.nodes);
  const transform = useStore((state) => state.transform);
  const viewWidth = useStore((state) => state.width);
  const viewHeight = useStore((state) => state.height);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const bounds = useMemo(() => graphBounds(nodes), [nodes]);

  useLayoutEffect(() => {
    const canvas = canvasRef.current;
    const context = canvas?.getContext('2d');
    if (!canvas || !context) return;
    const ratio = window.devicePixelRatio || 1;
    if (canvas.width !== Math.round(width * ratio)) canvas.width = Math.round(width * ratio);
    if (canvas.height !== Math.round(height * ratio)) canvas.height = Math.round(height * ratio);
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.clearRect(0, 0, width, height);

    const [tx, ty, zoom] = transform;
    const view = { x: -tx / zoom, y: -ty / zoom, width: viewWidth / zoom, height: viewHeight / zoom };
    const left = Math.min(view.x, bounds?.x ?? view.x);
    const top = Math.min(view.y, bounds?.y ?? view.y);
    const right = Math.max(view.x + view.width, bounds ? bounds.x + bounds.width : -Infinity);
    const bottom = Math.max(view.y + view.height, bounds ? bounds.y + bounds.height : -Infinity);
    const scale = Math.max((right - left) / width, (bottom - top) / height) * 1.1 || 1;
    const offsetX = left - (width * scale - (right - left)) / 2;
    const offsetY = top - (height * scale - (bottom - top)) / 2;
    const toMap = (x: number, y: number) => [(x - offsetX) / scale, (y - offsetY) / scale] as const;

    for (const node of nodes) {
      const size = nodeSize(node);
      const [x, y] = toMap(node.position.x, node.position.y);
      context.fillStyle = minimapColour(node.type);
      context.fillRect(x, y, Math.max(1, size.width / scale), Math.max(1, size.height / scale));
    }
    const [vx, vy] = toMap(view.x, view.y);
    const vw = view.width / scale;
    const vh = view.height / scale;
    context.beginPath();
    context.rect(0, 0, width, height);
    context.rect(vx, vy, vw, vh);
    context.fillStyle = MASK_COLOUR;
    context.fill('evenodd');
    context.strokeStyle = MASK_STROKE;
    context.lineWidth = 1;
    context.strokeRect(vx, vy, vw, vh);
  }, [nodes, bounds, transform, viewWidth, viewHeight, width, height]);

  return (
    <div className="react-flow__minimap" data-testid="minimap" style={{ width, height }}>
      <canvas ref={canvasRef} role="img" aria-label="小地图" style={{ width, height, display: 'block' }} />
    </div>
  );
}
