// The canvas of the workspace: draws the canvas store's graph, writes every
// change the canvas reports back into it, and hosts the canvas-side widgets.
import {
  Background,
  BackgroundVariant,
  ReactFlowProvider,
  useReactFlow,
  useNodesInitialized,
  useViewport,
  type Connection,
  type EdgeChange,
  type NodeChange,
  type NodeMouseHandler,
} from '@xyflow/react';
import { useCallback, useEffect, useMemo, useRef, useState, type MouseEvent, type WheelEvent } from 'react';
import { busTopics, eventBus, type NodeAddedPayload, type NodeDeletedPayload } from '../../base/eventBus';
import { deleteOnly, duplicateSelection } from '../actions';
import { CanvasContextMenu, type ContextMenuState } from './CanvasContextMenu';
import { useCanvasStore } from '../../graph/canvasStore';
import { applyCanvasEdgeChanges, applyCanvasNodeChanges, applyConnection, applyNodeClick, clearStoredLinkHighlights } from './canvasSync';
import { ControlCluster } from './ControlCluster';
import { createHighlighter, withAnnouncedNode, withoutNode, type DisplayedGraph } from './displayedGraph';
import { fitViewport, graphBounds } from '../viewport/fitView';
import { edgeTypeRegistry } from './edgeTypeRegistry';
import type { GraphEdge, GraphNode } from '../../base/graphTypes';
import { NodeSearch } from './NodeSearch';
import { jumpTarget } from './nodeSearch';
import { nodeTypeRegistry } from './nodeTypeRegistry';
import { useCanvasKeys } from './useCanvasKeys';
import { useEditorView } from './useEditorView';
import { useScreenScaleLayer } from './screenScaleLayer';
import { VirtualizedFlow, type VirtualizedFlowProps } from './VirtualizedFlow';
import { MAX_ZOOM, MIN_ZOOM, WHEEL_ZOOM_MS, pageWheelGuard, wheelZoomTarget, zoomAboutPoint } from '../viewport/wheelZoom';
import { WorkspaceButtons, type WorkspacePanels } from './WorkspaceButtons';
import { ZoomToolbar } from './ZoomToolbar';

export const CANVAS_BACKGROUND = '#0F0F0F';
const SNAP_GRID: [number, number] = [15, 15];
const PAN_BUTTONS = [1, 2];
const ZOOM_KEYS = ['Control', 'Meta'];
const PRO_OPTIONS = { hideAttribution: true };
const FIRST_FIT = { margin: 0.1, duration: 800 };

export interface FlowEditorProps {
  /** The workspace panels the buttons at the canvas's left edge open. */
  workspacePanels: WorkspacePanels;
}

export function FlowEditor({ workspacePanels }: FlowEditorProps) {
  return (
    <ReactFlowProvider>
      <FlowEditorCanvas workspacePanels={workspacePanels} />
    </ReactFlowProvider>
  );
}

/** The store's lists, with "node:added" / "node:deleted" applied at once until the store's next state. */
function useDisplayedGraph(): DisplayedGraph {
  const nodes = useCanvasStore((state) => state.nodes);
  const edges = useCanvasStore((state) => state.edges);
  const [overlay, setOverlay] = useState<{ base: DisplayedGraph; shown: DisplayedGraph } | null>(null);

  useEffect(() => {
    const update = (change: (graph: DisplayedGraph) => DisplayedGraph) =>
      setOverlay((previous) => {
        const { nodes: storeNodes, edges: storeEdges } = useCanvasStore.getState();
        const valid = previous && previous.base.nodes === storeNodes && previous.base.edges === storeEdges;
        const current = valid ? previous.shown : { nodes: storeNodes, edges: storeEdges };
        const next = change(current);
        if (next === current) return previous;
        return { base: { nodes: storeNodes, edges: storeEdges }, shown: next };
      });
    const offAdded = eventBus.subscribe<NodeAddedPayload>(busTopics.nodeAdded, ({ node }) => update((graph) => withAnnouncedNode(graph, node)));
    const offDeleted = eventBus.subscribe<NodeDeletedPayload>(busTopics.nodeDeleted, ({ nodeId }) => update((graph) => withoutNode(graph, nodeId)));
    return () => {
      offAdded();
      offDeleted();
    };
  }, []);

  return useMemo(
    () => (overlay && overlay.base.nodes === nodes && overlay.base.edges === edges ? overlay.shown : { nodes, edges }),
    [overlay, nodes, edges],
  );
}

/** The comment layer with the canvas's current transform; only it follows every pan frame. */
function ViewportCommentLayer({ Layer }: { Layer: WorkspacePanels['CommentLayer'] }) {
  const viewport = useViewport();
  return <Layer viewportX={viewport.x} viewportY={viewport.y} zoom={viewport.zoom} />;
}

type GraphFlowProps = Omit<VirtualizedFlowProps, 'nodes' | 'edges'>;

/**
 * The canvas with the store's graph and selection. It alone follows the graph,
 * so a drag step redraws the canvas, not the widgets around it.
 */
function GraphFlow(props: GraphFlowProps) {
  const displayed = useDisplayedGraph();
  const selectedNodeIds = useCanvasStore((state) => state.selectedNodeIds);
  const highlight = useMemo(createHighlighter, []);
  const shownNodes = useMemo(() => highlight(displayed.nodes, selectedNodeIds), [highlight, displayed.nodes, selectedNodeIds]);
  return <VirtualizedFlow nodes={shownNodes} edges={displayed.edges} {...props} />;
}

function FlowEditorCanvas({ workspacePanels }: FlowEditorProps) {
  const flow = useReactFlow();
  useScreenScaleLayer();
  const view = useEditorView();
  const frameRef = useRef<HTMLDivElement>(null);
  const clickOwnsSelection = useRef(false);
  const [menu, setMenu] = useState<ContextMenuState | null>(null);
  const [searchOpen, setSearchOpen] = useState(false);
  const [searchText, setSearchText] = useState('');
  // The first view fits the graph it starts with; an empty canvas keeps its starting view.
  const firstFitDone = useRef(useCanvasStore.getState().nodes.length === 0);
  // Where that fit will end, reckoned from the saved sizes and the window: the
  // canvas prepares for it from its first draw (how much of the graph it
  // opens on), until the fit has got there.
  const [openingView, setOpeningView] = useState(() => {
    const bounds = graphBounds(useCanvasStore.getState().nodes);
    return bounds ? fitViewport(bounds, window.innerWidth, window.innerHeight, FIRST_FIT.margin) : undefined;
  });

  useEffect(clearStoredLinkHighlights, []);

  const closeSearch = useCallback(() => {
    setSearchOpen(false);
    setSearchText('');
  }, []);

  const jumpToNode = useCallback(
    (node: GraphNode) => {
      const target = jumpTarget(node);
      view.centreOn(target.x, target.y, target.zoom, 300);
      useCanvasStore.getState().setSelectedNodeId(node.id);
      closeSearch();
    },
    [view, closeSearch],
  );

  useCanvasKeys({
    searchOpen,
    menuOpen: menu !== null,
    openSearch: () => setSearchOpen(true),
    closeSearch,
    closeMenu: () => setMenu(null),
    view,
  });

  // Once the canvas has measured its nodes. A graph saved with its sizes
  // brings no size change to wait for: the sizes it measures are the same.
  const nodesMeasured = useNodesInitialized();
  useEffect(() => {
    if (firstFitDone.current || !nodesMeasured) return;
    firstFitDone.current = true;
    requestAnimationFrame(() => void view.fitAll(FIRST_FIT.margin, FIRST_FIT.duration).then(() => setOpeningView(undefined)));
  }, [nodesMeasured, view]);

  const onNodesChange = useCallback((changes: NodeChange<GraphNode>[]) => applyCanvasNodeChanges(changes, clickOwnsSelection.current), []);
  const onEdgesChange = useCallback((changes: EdgeChange<GraphEdge>[]) => applyCanvasEdgeChanges(changes), []);
  const onConnect = useCallback((connection: Connection) => applyConnection(connection), []);
  const onNodeClick: NodeMouseHandler<GraphNode> = useCallback((event, node) => applyNodeClick(node.id, event.ctrlKey || event.metaKey), []);
  const onPaneClick = useCallback(() => {
    useCanvasStore.getState().clearSelection();
    setMenu(null);
  }, []);

  // Node clicks own the selection they make; the canvas's own select marks for them are set aside.
  const onClickCapture = (event: MouseEvent) => {
    clickOwnsSelection.current = Boolean((event.target as Element | null)?.closest?.('.react-flow__node'));
  };
  const onClickDone = () => {
    clickOwnsSelection.current = false;
  };

  const onContextMenu = (event: MouseEvent) => {
    const target = event.target as Element | null;
    if (!target?.closest || target.closest('[data-testid="canvas-context-menu"]')) return;
    const nodeElement = target.closest('.react-flow__node');
    const onCanvas = target.closest('.react-flow__pane, .react-flow__renderer');
    if (!nodeElement && (!onCanvas || target.closest('.react-flow__edge'))) return;
    event.preventDefault();
    const nodeId = nodeElement?.getAttribute('data-id') ?? undefined;
    setMenu({ x: event.clientX, y: event.clientY, nodeId });
  };

  const onEditorWheel = useCallback(
    (event: WheelEvent) => {
      if (!pageWheelGuard.accept(Date.now())) return;
      const viewport = flow.getViewport();
      const nextZoom = wheelZoomTarget(viewport.zoom, event.deltaY);
      const box = frameRef.current?.getBoundingClientRect();
      if (box && box.width > 0 && box.height > 0) {
        void flow.setViewport(zoomAboutPoint(viewport, nextZoom, event.clientX - box.left, event.clientY - box.top), { duration: WHEEL_ZOOM_MS });
      } else {
        void flow.zoomTo(nextZoom, { duration: WHEEL_ZOOM_MS });
      }
    },
    [flow],
  );

  const menuActions = useMemo(
    () => ({
      jumpToNode: (nodeId: string) => {
        const node = useCanvasStore.getState().nodes.find((candidate) => candidate.id === nodeId);
        if (node) jumpToNode(node);
      },
      duplicateSelection,
      deleteNode: deleteOnly,
      selectAll: () => useCanvasStore.getState().selectAllNodes(),
      fitView: () => view.fitAll(0.1, 300),
      clearSelection: () => useCanvasStore.getState().clearSelection(),
    }),
    [jumpToNode, view],
  );

  return (
    <div
      ref={frameRef}
      data-testid="flow-editor"
      className="relative h-full w-full overflow-hidden"
      style={{ background: CANVAS_BACKGROUND }}
      onClickCapture={onClickCapture}
      onClick={onClickDone}
      onContextMenu={onContextMenu}
    >
      <GraphFlow
        openingView={openingView}
        nodeTypes={nodeTypeRegistry}
        edgeTypes={edgeTypeRegistry}
        onNodesChange={onNodesChange}
        onEdgesChange={onEdgesChange}
        onConnect={onConnect}
        onNodeClick={onNodeClick}
        onPaneClick={onPaneClick}
        minZoom={MIN_ZOOM}
        maxZoom={MAX_ZOOM}
        panOnScroll
        zoomOnScroll={false}
        zoomOnPinch
        zoomActivationKeyCode={ZOOM_KEYS}
        selectionOnDrag
        panOnDrag={PAN_BUTTONS}
        zoomOnDoubleClick={false}
        selectNodesOnDrag={false}
        snapToGrid
        snapGrid={SNAP_GRID}
        connectionRadius={30}
        deleteKeyCode={null}
        selectionKeyCode={null}
        multiSelectionKeyCode={null}
        panActivationKeyCode={null}
        disableKeyboardA11y
        proOptions={PRO_OPTIONS}
        colorMode="dark"
      >
        <Background variant={BackgroundVariant.Dots} color="rgba(255, 255, 255, 0.15)" gap={20} size={2} style={{ opacity: 1 }} />
        <ControlCluster onFit={() => view.fitAll(0.1, 300)} onWheel={onEditorWheel} />
      </GraphFlow>
      <ViewportCommentLayer Layer={workspacePanels.CommentLayer} />
      <ZoomToolbar onZoomIn={() => view.zoomIn(150)} onZoomOut={() => view.zoomOut(150)} onFit={() => view.fitAll(0.2, 300)} />
      {searchOpen && <NodeSearch text={searchText} onTextChange={setSearchText} onJump={jumpToNode} onWheel={onEditorWheel} />}
      {menu && <CanvasContextMenu menu={menu} actions={menuActions} onClose={() => setMenu(null)} />}
      <WorkspaceButtons panels={workspacePanels} onShowComment={(comment) => view.centreOn(comment.position.x, comment.position.y, Math.max(1, comment.zoomLevel ?? 1), 300)} />
    </div>
  );
}
