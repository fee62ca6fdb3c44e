// The wrapper through which the editor draws its canvas. With culling on and
// more nodes than the threshold it hands the canvas only the nodes in or near
// the view (and the links between them); everything else passes through. It
// draws only what lies in a window around the view, draws the nodes light (and
// the links itself) when many are on screen, and decides which nodes open as
// bare cards.
import { ReactFlow, useStore, type OnMove, type ReactFlowProps, type Viewport } from '@xyflow/react';
import { BarChart3 } from 'lucide-react';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import type { GraphEdge, GraphNode } from '../../base/graphTypes';
import { FarLinks } from './FarLinks';
import { ensureLinkGlow } from './linkGlow';
import { useNodeDistanceGate } from './useNodeDistanceGate';
import { useLinksDrawnFar } from './useLinksDrawnFar';
import { useViewWindow } from './useViewWindow';
import { createOffWindowMarker } from './displayedGraph';
import { faceStepClass } from './nodeFace';
import { NodeKeepers } from './nodeKeepers';
import { edgesBetween, isCullingActive, nodesToDraw } from '../viewport/viewportCulling';
import { sameList } from './viewWindow';
import { useVirtualRenderStore } from '../viewport/virtualRenderStore';

export const SLOW_CULLING_MS = 30;
const STATS_INTERVAL_MS = 500;
const FALLBACK_SIZE = { width: 800, height: 600 };
const NO_NODES: GraphNode[] = [];
const NO_EDGES: GraphEdge[] = [];

export interface VirtualizedFlowProps extends Omit<ReactFlowProps<GraphNode, GraphEdge>, 'nodes' | 'edges' | 'children'> {
  nodes: GraphNode[];
  edges: GraphEdge[];
  /** The view the canvas is about to move to (its opening fit), when known. */
  openingView?: Viewport;
  children?: ReactNode;
}

/** A box with no area (not laid out yet) counts as the fallback size. */
function usableSize(box: { width: number; height: number } | undefined) {
  if (!box || box.width === 0 || box.height === 0) return FALLBACK_SIZE;
  return { width: box.width, height: box.height };
}

/** The class the canvas carries while its nodes are drawn light (app/styles.css). */
export const DRAWN_LIGHT_CLASS = 'lumen-drawn-light';

export function VirtualizedFlow({ nodes, edges, openingView, onMove, className, children, ...flowProps }: VirtualizedFlowProps) {
  const enabled = useVirtualRenderStore((state) => state.enabled);
  const threshold = useVirtualRenderStore((state) => state.nodeThreshold);
  const buffer = useVirtualRenderStore((state) => state.viewportBuffer);
  const recentlyAdded = useVirtualRenderStore((state) => state.recentlyAddedNodes);
  const saveViewport = useVirtualRenderStore((state) => state.saveViewport);
  const [startViewport] = useState<Viewport>(() => useVirtualRenderStore.getState().savedViewport ?? { x: 0, y: 0, zoom: 1 });
  const active = isCullingActive(enabled, nodes.length, threshold);
  // The view is followed only while culling needs it, so panning redraws nothing here otherwise.
  const transform = useStore((state) => (active ? state.transform : null));
  const boxRef = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState({ width: 0, height: 0 });

  const measured = size.width > 0 && size.height > 0;

  // The shared link glow goes in with the canvas, before the page is first
  // styled. Put in later, when the first link glows, WebKit styles the whole
  // page again: over a second with a thousand nodes on the canvas.
  useLayoutEffect(ensureLinkGlow, []);

  // Measured before the first paint only while culling needs the size: then the
  // first draw holds no nodes, so the layout this forces is that of an empty canvas.
  useLayoutEffect(() => {
    if (active && !measured) setSize(usableSize(boxRef.current?.getBoundingClientRect()));
  }, [active, measured]);

  useEffect(() => {
    const element = boxRef.current;
    if (!element || typeof ResizeObserver === 'undefined') return;
    // The observer's own box: reading it forces no layout.
    const observer = new ResizeObserver(([entry]) => {
      const next = usableSize(entry.contentRect);
      setSize((current) => (current.width === next.width && current.height === next.height ? current : next));
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  const lastDrawn = useRef<GraphNode[]>(nodes);
  const drawnNodes = useMemo(() => {
    if (!active) return nodes;
    // Until the canvas has a size nothing can be culled: draw nothing rather than everything.
    if (!measured) return NO_NODES;
    if (!transform) return nodes;
    const started = performance.now();
    try {
      const viewport = { x: transform[0], y: transform[1], zoom: transform[2] };
      const visible = nodesToDraw(nodes, viewport, size.width, size.height, buffer, recentlyAdded);
      const elapsed = performance.now() - started;
      if (elapsed > SLOW_CULLING_MS) console.warn(`[VirtualizedFlow] 节点可见性计算耗时: ${elapsed.toFixed(2)}ms`);
      return sameList(visible, lastDrawn.current) ? lastDrawn.current : visible;
    } catch (error) {
      console.error('[VirtualizedFlow] 计算可见节点时出错:', error);
      return nodes;
    }
  }, [active, measured, transform, size, nodes, buffer, recentlyAdded]);
  lastDrawn.current = drawnNodes;

  const drawnEdges = useMemo(() => {
    if (!active) return edges;
    try {
      return drawnNodes === nodes ? edges : edgesBetween(edges, drawnNodes);
    } catch (error) {
      console.error('[VirtualizedFlow] 计算可见边时出错:', error);
      return edges;
    }
  }, [active, edges, drawnNodes, nodes]);

  // One handler for the canvas's life: the canvas copies a changed handler into
  // its store, which would wake every node and link view on each redraw.
  const onMoveRef = useRef(onMove);
  onMoveRef.current = onMove;
  const handleMove = useCallback<OnMove>(
    (event, viewport) => {
      saveViewport(viewport);
      onMoveRef.current?.(event, viewport);
    },
    [saveViewport],
  );

  useCullingStats(active, drawnNodes.length, nodes.length);

  const view = useViewWindow(drawnNodes, drawnEdges, startViewport, openingView);
  useNodeDistanceGate(nodes, startViewport, openingView, view.light);
  // With many nodes on screen the links are drawn by a layer of their own, not by the canvas's link views.
  const far = useLinksDrawnFar(view.light);
  const markOffWindow = useMemo(createOffWindowMarker, []);
  const windowNodes = useMemo(() => markOffWindow(view.nodes, view.offWindow), [markOffWindow, view.nodes, view.offWindow]);
  const faceStep = useStore((state) => faceStepClass(state.transform[2]));
  const flowClassName = [className, faceStep, view.light && DRAWN_LIGHT_CLASS].filter(Boolean).join(' ');

  return (
    <div ref={boxRef} className="relative h-full w-full">
      <ReactFlow
        nodes={windowNodes}
        edges={far ? NO_EDGES : view.edges}
        defaultViewport={startViewport}
        onMove={handleMove}
        className={flowClassName}
        {...flowProps}
      >
        {far && <FarLinks edges={drawnEdges} />}
        {children}
      </ReactFlow>
      <NodeKeepers nodes={view.kept} />
      <CullingPanel active={active} drawnNodes={drawnNodes.length} totalNodes={nodes.length} drawnEdges={drawnEdges.length} totalEdges={edges.length} />
      {active && (
        <div data-testid="culling-badge" className="absolute bottom-4 left-4 z-10 flex items-center gap-2 rounded-lg border border-white/10 bg-[#1A1A1D]/90 px-3 py-1.5 text-xs text-[#FAFAFA]">
          <span className="h-2 w-2 animate-pulse rounded-full bg-[#10B981]" />
          {`虚拟渲染已激活 (${drawnNodes.length}/${nodes.length} 节点)`}
        </div>
      )}
    </div>
  );
}

/** While culling is active, samples the counts at most every 500 ms on the display's frame callback. */
function useCullingStats(active: boolean, visible: number, total: number): void {
  const counts = useRef({ visible, total });
  counts.current = { visible, total };
  useEffect(() => {
    if (!active) return;
    let frame = 0;
    let last = -Infinity;
    const tick = (now: number) => {
      if (now - last >= STATS_INTERVAL_MS) {
        last = now;
        useVirtualRenderStore.getState().updatePerformanceStats({
          visibleNodeCount: counts.current.visible,
          totalNodeCount: counts.current.total,
        });
      }
      frame = requestAnimationFrame(tick);
    };
    frame = requestAnimationFrame(tick);
    return () => cancelAnimationFrame(frame);
  }, [active]);
}

interface CullingPanelProps {
  active: boolean;
  drawnNodes: number;
  totalNodes: number;
  drawnEdges: number;
  totalEdges: number;
}

function CullingPanel(props: CullingPanelProps) {
  const [shown, setShown] = useState(false);
  const title = shown ? '隐藏性能统计' : '显示性能统计';
  return (
    <div className="absolute right-4 top-4 z-10 flex flex-col items-end gap-2">
      <button
        type="button"
        title={title}
        aria-label={title}
        onClick={() => setShown((value) => !value)}
        className="flex h-8 w-8 items-center justify-center rounded-lg border border-white/10 bg-[#1A1A1D]/90 text-[#A1A1AA] hover:text-white"
      >
        <BarChart3 size={16} />
      </button>
      {shown && <CullingStats {...props} />}
    </div>
  );
}

function CullingStats({ active, drawnNodes, totalNodes, drawnEdges, totalEdges }: CullingPanelProps) {
  const zoom = useStore((state) => state.transform[2]);
  const enabled = useVirtualRenderStore((state) => state.enabled);
  const setEnabled = useVirtualRenderStore((state) => state.setEnabled);
  return (
    <div data-testid="culling-panel" className="w-56 rounded-xl border border-white/10 bg-[#1A1A1D]/95 p-3 text-xs text-[#A1A1AA] shadow-glass-panel">
      <h3 className="mb-2 text-sm font-semibold text-[#FAFAFA]">性能监控</h3>
      <dl className="grid grid-cols-2 gap-y-1">
        <dt>虚拟渲染</dt>
        <dd data-testid="culling-state" className={active ? 'text-[#10B981]' : 'text-[#F59E0B]'}>
          {active ? '已启用' : '未启用'}
        </dd>
        <dt>可见节点</dt>
        <dd data-testid="culling-nodes">{`${drawnNodes} / ${totalNodes}`}</dd>
        <dt>边数量</dt>
        <dd data-testid="culling-edges">{`${drawnEdges} / ${totalEdges}`}</dd>
        <dt>视口缩放</dt>
        <dd>{`${(zoom * 100).toFixed(0)}%`}</dd>
      </dl>
      <label className="mt-2 flex items-center gap-2 text-[#FAFAFA]">
        <input type="checkbox" checked={enabled} onChange={(event) => setEnabled(event.target.checked)} />
        启用虚拟渲染
      </label>
    </div>
  );
}
