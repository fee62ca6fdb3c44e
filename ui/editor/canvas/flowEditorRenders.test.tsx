// A drag step in the flow editor redraws the dragged node and its own links:
// the other links, the widgets around the canvas and the workspace panels stay
// as they are, and the canvas's store hears of each step once.
import { act, cleanup, render, waitFor } from '@testing-library/react';
import { useStoreApi, type EdgeProps, type Node, type NodeChange } from '@xyflow/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { GraphEdge, GraphNode } from '../../base/graphTypes';
import { useCanvasStore } from '../../graph/canvasStore';
import { applyCanvasNodeChanges } from './canvasSync';
import { useVirtualRenderStore } from '../viewport/virtualRenderStore';
import { FlowEditor } from './FlowEditor';
import { installFlowDomStubs } from '../../test/flowTestHarness';
import type { WorkspacePanels } from './WorkspaceButtons';

const counts = vi.hoisted(() => ({ links: new Map<string, number>(), layer: 0, dashboard: 0, placed: 0 }));

// Each look at where a node stands against the canvas's windows, counted.
vi.mock('./viewWindow', async (importOriginal) => {
  const original = await importOriginal<typeof import('./viewWindow')>();
  return {
    ...original,
    nodeMeets: (...args: Parameters<typeof original.nodeMeets>) => {
      counts.placed += 1;
      return original.nodeMeets(...args);
    },
  };
});

// The real link view, with each draw of it counted.
vi.mock('./edgeTypeRegistry', async () => {
  const { ComfyUIEdge } = await import('./ComfyUIEdge');
  const CountingLink = (props: EdgeProps) => {
    counts.links.set(props.id, (counts.links.get(props.id) ?? 0) + 1);
    return <ComfyUIEdge {...props} />;
  };
  return { edgeTypeRegistry: { comfyui: CountingLink, default: CountingLink } };
});

let flowStore: ReturnType<typeof useStoreApi> | null = null;

function CommentLayer() {
  flowStore = useStoreApi();
  counts.layer += 1;
  return null;
}

function PerformanceDashboard() {
  counts.dashboard += 1;
  return null;
}

const panels: WorkspacePanels = {
  CommentLayer,
  CommentsPanel: () => null,
  PerformanceDashboard,
  DebuggerPanel: () => null,
  useUnreadCommentCount: () => 0,
  useBreakpointCount: () => 0,
};

// Sized and with known handles, as if drawn once: jsdom measures nothing, and
// the canvas draws a link only between measured handles.
const SIZE = { width: 300, height: 200 };
const node = (id: string, type: string, x: number, y: number): GraphNode =>
  ({
    id,
    type,
    position: { x, y },
    data: { type },
    ...SIZE,
    measured: SIZE,
    handles: [
      { id: 'prompt', type: 'target', position: 'left', x: 0, y: 100, width: 1, height: 1 },
      { id: 'prompt', type: 'source', position: 'right', x: 300, y: 100, width: 1, height: 1 },
    ],
  }) as GraphNode;
const link = (source: string, target: string): GraphEdge => ({
  id: `${source}-${target}`,
  source,
  target,
  sourceHandle: 'prompt',
  targetHandle: 'prompt',
  type: 'comfyui',
});

function drag(ids: string[], steps: number) {
  for (let step = 1; step <= steps; step += 1) {
    const changes: NodeChange<GraphNode>[] = ids.map((id) => ({ id, type: 'position', position: { x: 15 * step, y: 600 + 15 * step }, dragging: step < steps }));
    act(() => applyCanvasNodeChanges(changes, false));
  }
}

beforeEach(() => {
  installFlowDomStubs();
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
  counts.links.clear();
  counts.layer = 0;
  counts.dashboard = 0;
  for (const level of ['info', 'warn', 'debug', 'log'] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
  useCanvasStore.setState({
    nodes: [node('p1', 'prompt', 0, 0), node('g1', 'imageGen', 400, 0), node('p2', 'prompt', 0, 300), node('g2', 'imageGen', 400, 300), node('p3', 'prompt', 0, 600)],
    edges: [link('p1', 'g1'), link('p2', 'g2'), link('p3', 'g2')],
    selectedNodeIds: [],
    selectedNodeId: null,
    history: { past: [], future: [] },
  });
});
afterEach(() => {
  cleanup();
  flowStore = null;
  localStorage.clear();
});

describe('the flow editor during a drag', () => {
  it.each([
    ['one node', ['p1'], ['p1-g1']],
    ['a node with two links', ['g2'], ['p2-g2', 'p3-g2']],
    ['two nodes at once', ['p1', 'p3'], ['p1-g1', 'p3-g2']],
  ])('dragging %s redraws only its own links, not the panels around the canvas', (_label, dragged, ownLinks) => {
    render(<FlowEditor workspacePanels={panels} />);
    const linksBefore = new Map(counts.links);
    expect(linksBefore.size).toBe(3);
    const layerBefore = counts.layer;
    const dashboardBefore = counts.dashboard;

    drag(dragged, 10);

    const moved = useCanvasStore.getState().nodes.filter((shown) => dragged.includes(shown.id));
    expect(moved.map((shown) => shown.position)).toEqual(dragged.map(() => ({ x: 150, y: 750 })));
    const redrawn = [...counts.links].filter(([id, count]) => count !== linksBefore.get(id)).map(([id]) => id);
    expect(redrawn.sort()).toEqual(ownLinks);
    expect(counts.layer).toBe(layerBefore);
    expect(counts.dashboard).toBe(dashboardBefore);
  });

  it('tells the canvas’s store of each step once and keeps its move handler', () => {
    render(<FlowEditor workspacePanels={panels} />);
    const store = flowStore!;
    const onMove = store.getState().onMove;
    expect(onMove).toBeTypeOf('function');
    let updates = 0;
    const stop = store.subscribe(() => {
      updates += 1;
    });
    drag(['p2'], 10);
    stop();
    expect(updates).toBe(10);
    expect(store.getState().onMove).toBe(onMove);
    expect(store.getState().nodeLookup.get('p2')?.position).toEqual({ x: 150, y: 750 });
  });
});

describe('the flow editor on a large graph close in', () => {
  // 200 sized nodes, 40 to a row, each linked to the one before it in its row.
  const large = () => {
    const nodes = Array.from({ length: 200 }, (_, index) => node(`n${index}`, index % 2 ? 'imageGen' : 'prompt', (index % 40) * 400, Math.floor(index / 40) * 300));
    const edges = nodes.filter((_, index) => index % 40 !== 0).map((target) => link(`n${Number(target.id.slice(1)) - 1}`, target.id));
    return { nodes, edges };
  };

  it('a drag step hands the canvas one list of the nodes around the view, looks only at the moved node, and draws only those and their links', async () => {
    const graph = large();
    useCanvasStore.setState({ nodes: graph.nodes, edges: graph.edges });
    // Start from the canvas's first view, not one an earlier test left.
    useVirtualRenderStore.setState({ savedViewport: null });
    render(<FlowEditor workspacePanels={panels} />);
    const store = flowStore!;
    // The opening fit shows them all; then at zoom 1 the view (jsdom's window, 1024 × 768) shows a few,
    // and once it stands still the canvas's own link views draw their links.
    let last = '';
    await waitFor(
      () => {
        const now = JSON.stringify(store.getState().transform);
        const still = now === last;
        last = now;
        expect(still && store.getState().transform[2] < 0.5).toBe(true);
      },
      { timeout: 30000 },
    );
    act(() => store.setState({ transform: [0, 0, 1] }));
    await waitFor(() => expect(document.querySelector('.lumen-far-links')).toBeNull(), { timeout: 30000 });
    const handed: string[][] = [];
    const setNodes = store.getState().setNodes;
    act(() => store.setState({ setNodes: (nodes: Node[]) => (handed.push(nodes.map((shown) => shown.id)), setNodes(nodes)) }));
    counts.links.clear();
    counts.placed = 0;

    drag(['n41'], 5);

    // One list a step, of the few nodes around the view, the dragged one among them.
    expect(handed).toHaveLength(5);
    for (const ids of handed) {
      expect(ids).toContain('n41');
      expect(ids.length).toBeLessThan(40);
    }
    const drawn = document.querySelectorAll('.react-flow__node:not(.lumen-off-window)').length;
    expect(drawn).toBeGreaterThan(0);
    expect(drawn).toBeLessThan(40);
    expect(document.querySelectorAll('.react-flow__edge').length).toBeLessThan(40);
    // The links drawn again during the drag are the dragged node's own.
    expect([...counts.links.keys()].sort()).toEqual(['n40-n41', 'n41-n42']);
    // Which nodes the canvas holds was followed from the moved node and its neighbours, not worked out over the graph.
    expect(counts.placed).toBeLessThan(5 * 10);
  }, 90_000);
});
