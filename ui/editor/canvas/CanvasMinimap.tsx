// A minimap of the whole graph (including nodes culling leaves undrawn),
// painted on canvases: panning redraws a few rectangles instead of re-laying
// out one element per node. It neither pans nor zooms the view.
import { useStore } from '@xyflow/react';
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useCanvasStore } from '../../graph/canvasStore';
import { graphBounds } from '../viewport/fitView';
import { createMinimapPainter, type MinimapMapping } from './minimapPainter';

const MASK_COLOUR = 'rgba(0, 122, 255, 0.1)';
const MASK_STROKE = '#007aff';
/**
 * How often, at most, moved nodes are painted again while the map stays the
 * same: a drag changes the graph on every step, and painting thousands of
 * nodes each time costs a few milliseconds of every frame.
 */
export const MINIMAP_REPAINT_MS = 100;

interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Fits the graph and the view, with a tenth to spare, into the map. */
function minimapMapping(bounds: Box | null, view: Box, width: number, height: number): MinimapMapping {
  const left = Math.min(view.x, bounds?.x ?? view.x);
  const top = Math.min(view.y, bounds?.y ?? view.y);
  const right = Math.max(view.x + view.width, bounds ? bounds.x + bounds.width : -Infinity);
  const bottom = Math.max(view.y + view.height, bounds ? bounds.y + bounds.height : -Infinity);
  const scale = Math.max((right - left) / width, (bottom - top) / height) * 1.1 || 1;
  return { scale, offsetX: left - (width * scale - (right - left)) / 2, offsetY: top - (height * scale - (bottom - top)) / 2 };
}

/** The canvas's 2D context, sized for the display's pixel ratio and cleared. */
function freshContext(canvas: HTMLCanvasElement | null, width: number, height: number): CanvasRenderingContext2D | null {
  const context = canvas?.getContext('2d');
  if (!canvas || !context) return null;
  const ratio = window.devicePixelRatio || 1;
  if (canvas.width !== Math.round(width * ratio)) canvas.width = Math.round(width * ratio);
  if (canvas.height !== Math.round(height * ratio)) canvas.height = Math.round(height * ratio);
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  context.clearRect(0, 0, width, height);
  return context;
}

const layerStyle = (width: number, height: number) => ({ position: 'absolute', inset: 0, width, height, display: 'block' }) as const;

// The nodes and the view's frame are painted on two stacked canvases: while the
// view pans inside the graph only the frame is redrawn, whatever the graph's size.
export function CanvasMinimap({ width = 300, height = 200 }: { width?: number; height?: number }) {
  const nodes = useCanvasStore((state) => state.nodes);
  const transform = useStore((state) => state.transform);
  const viewWidth = useStore((state) => state.width);
  const viewHeight = useStore((state) => state.height);
  const nodesRef = useRef<HTMLCanvasElement>(null);
  const frameRef = useRef<HTMLCanvasElement>(null);
  const bounds = useMemo(() => graphBounds(nodes), [nodes]);

  const [tx, ty, zoom] = transform;
  const view = { x: -tx / zoom, y: -ty / zoom, width: viewWidth / zoom, height: viewHeight / zoom };
  const { scale, offsetX, offsetY } = minimapMapping(bounds, view, width, height);

  const painted = useRef({ at: -Infinity, mapping: '' });
  const [paintNodes] = useState(() => createMinimapPainter());
  const pending = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(pending.current), []);
  useLayoutEffect(() => {
    const paint = () => {
      pending.current = undefined;
      painted.current = { at: performance.now(), mapping };
      const context = freshContext(nodesRef.current, width, height);
      if (context) paintNodes(context, nodes, { scale, offsetX, offsetY }, { width, height, ratio: window.devicePixelRatio || 1 });
    };
    // A new map (the view or the graph's extent moved) is painted at once, to stay under the view's frame.
    const mapping = `${scale} ${offsetX} ${offsetY} ${width} ${height}`;
    clearTimeout(pending.current);
    const wait = painted.current.at + MINIMAP_REPAINT_MS - performance.now();
    if (mapping !== painted.current.mapping || wait <= 0) paint();
    else pending.current = setTimeout(paint, wait);
  }, [nodes, scale, offsetX, offsetY, width, height, paintNodes]);

  useLayoutEffect(() => {
    const context = freshContext(frameRef.current, width, height);
    if (!context) return;
    const vx = (view.x - offsetX) / scale;
    const vy = (view.y - offsetY) / scale;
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
  }, [view.x, view.y, view.width, view.height, scale, offsetX, offsetY, width, height]);

  return (
    <div className="react-flow__minimap" data-testid="minimap" style={{ width, height, position: 'relative' }}>
      <canvas ref={nodesRef} style={layerStyle(width, height)} />
      <canvas ref={frameRef} role="img" aria-label="小地图" style={layerStyle(width, height)} />
    </div>
  );
}
