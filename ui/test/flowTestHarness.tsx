// For unit tests: draws the canvas store's graph with the given node views in
// a real React Flow, as the flow editor does, inside jsdom.
import { render } from '@testing-library/react';
import { ReactFlow, ReactFlowProvider, type NodeTypes } from '@xyflow/react';
import { useCanvasStore } from '../graph/canvasStore';
import type { GraphEdge, GraphNode } from '../base/graphTypes';

class NoopResizeObserver {
  observe() {}
  unobserve() {}
  disconnect() {}
}

/** What jsdom lacks and React Flow needs. */
export function installFlowDomStubs(): void {
  const globals = globalThis as Record<string, unknown>;
  globals.ResizeObserver ??= NoopResizeObserver;
  globals.DOMMatrixReadOnly ??= class {
    m22: number;
    constructor(transform?: string) {
      const scale = transform?.match(/scale\(([1-9.])\)/)?.[1];
      this.m22 = scale !== undefined ? Number(scale) : 1;
    }
  };
}

function StoreFlow({ nodeTypes }: { nodeTypes: NodeTypes }) {
  const nodes = useCanvasStore((state) => state.nodes);
  const edges = useCanvasStore((state) => state.edges);
  return (
    <div style={{ width: 1200, height: 800 }}>
      <ReactFlow nodes={nodes} edges={edges} nodeTypes={nodeTypes} />
    </div>
  );
}

export function renderFlow(nodeTypes: NodeTypes, nodes: GraphNode[], edges: GraphEdge[] = []) {
  installFlowDomStubs();
  useCanvasStore.setState({ nodes, edges });
  return render(
    <ReactFlowProvider>
      <StoreFlow nodeTypes={nodeTypes} />
    </ReactFlowProvider>,
  );
}

export function nodeData(id: string): Record<string, unknown> | undefined {
  return useCanvasStore.getState().nodes.find((node) => node.id === id)?.data;
}
