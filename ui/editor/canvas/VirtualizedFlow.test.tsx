// The culling wrapper's first draw: with culling on, a node far outside the
// view is never drawn, not even once before the canvas knows its size.
import { cleanup, render } from '@testing-library/react';
import { ReactFlowProvider, type NodeProps, type NodeTypes } from '@xyflow/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { GraphNode } from '../../base/graphTypes';
import { installFlowDomStubs } from '../../test/flowTestHarness';
import { LINK_GLOW_ID } from './linkGlow';
import { VirtualizedFlow } from './VirtualizedFlow';
import { useVirtualRenderStore } from '../viewport/virtualRenderStore';

let mounted: Set<string>;

function CountingNode({ id }: NodeProps<GraphNode>) {
  mounted.add(id);
  return <div>{id}</div>;
}
const types: NodeTypes = { plain: CountingNode };

/** `count` nodes in a row 500 px apart: only the first few lie in an 800 × 600 view at the origin. */
function row(count: number): GraphNode[] {
  return Array.from({ length: count }, (_, index) => ({ id: `n${index}`, type: 'plain', position: { x: index * 500, y: 0 }, data: { type: 'plain' } }));
}

function show(nodes: GraphNode[]) {
  return render(
    <ReactFlowProvider>
      <VirtualizedFlow nodes={nodes} edges={[]} nodeTypes={types} />
    </ReactFlowProvider>,
  );
}

beforeEach(() => {
  installFlowDomStubs();
  mounted = new Set();
  useVirtualRenderStore.setState({ enabled: true, nodeThreshold: 500, viewportBuffer: 0.2, savedViewport: { x: 0, y: 0, zoom: 1 } });
});
afterEach(() => {
  cleanup();
  localStorage.clear();
});

describe('first draw of a large graph', () => {
  it('with culling on, draws only the nodes in or near the view from the start', () => {
    show(row(600));
    expect(mounted.size).toBeGreaterThan(0);
    expect(mounted.size).toBeLessThan(10);
    expect(mounted.has('n599')).toBe(false);
  });

  it('with culling off, draws every node', () => {
    useVirtualRenderStore.setState({ enabled: false });
    show(row(600));
    expect(mounted.size).toBe(600);
  });
});

describe('the shared link glow', () => {
  it('is put in with the canvas, before any link glows', () => {
    document.getElementById(LINK_GLOW_ID)?.closest('svg')?.remove();
    useVirtualRenderStore.setState({ enabled: false });
    show(row(3));
    expect(document.querySelectorAll(`filter#${LINK_GLOW_ID}`)).toHaveLength(1);
  });
});
