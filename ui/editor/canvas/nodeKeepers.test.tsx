// Nodes the canvas does not hold (far from the view) keep doing what their
// views do beyond drawing: an output node receives the media sent to it, an
// image generation node follows its run into `imageUrl` and the preview history.
import { act, cleanup, render } from '@testing-library/react';
import { ReactFlowProvider } from '@xyflow/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { GraphNode } from '../../base/graphTypes';
import { useCanvasStore } from '../../graph/canvasStore';
import { installFlowDomStubs } from '../../test/flowTestHarness';
import { nodeTypeRegistry } from './nodeTypeRegistry';
import { usePreviewHistoryStore } from '../viewer/previewHistoryStore';
import { VirtualizedFlow } from './VirtualizedFlow';
import { useVirtualRenderStore } from '../viewport/virtualRenderStore';

const SIZE = { width: 320, height: 250 };
const node = (id: string, type: string, x: number): GraphNode => ({ id, type, position: { x, y: 0 }, measured: SIZE, data: { type } });

function StoreFlow() {
  const nodes = useCanvasStore((state) => state.nodes);
  return (
    <ReactFlowProvider>
      <VirtualizedFlow nodes={nodes} edges={[]} nodeTypes={nodeTypeRegistry} />
    </ReactFlowProvider>
  );
}

const dataOf = (id: string) => useCanvasStore.getState().nodes.find((candidate) => candidate.id === id)!.data;
const drawn = (id: string) => document.querySelector(`.react-flow__node[data-id="${id}"]`) !== null;

beforeEach(() => {
  installFlowDomStubs();
  for (const level of ['info', 'debug', 'log'] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
  useVirtualRenderStore.setState({ enabled: false, savedViewport: { x: 0, y: 0, zoom: 1 } });
  usePreviewHistoryStore.setState({ previewHistory: [] });
  useCanvasStore.setState({ nodes: [node('here', 'prompt', 0), node('out', 'output', 20000), node('gen', 'imageGen', 24000)], edges: [] });
  render(<StoreFlow />);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  localStorage.clear();
});

describe('a node far from the view', () => {
  it('is not held by the canvas', () => {
    expect(drawn('here')).toBe(true);
    expect(drawn('out')).toBe(false);
    expect(drawn('gen')).toBe(false);
  });

  it('an output node still receives the media sent to it', () => {
    act(() => {
      window.dispatchEvent(new CustomEvent('node-output-media', { detail: { nodeId: 'out', mediaUrl: 'https://example.test/a.png', mediaType: 'image' } }));
    });
    expect(dataOf('out')).toMatchObject({ mediaType: 'image', receivedImageUrl: 'https://example.test/a.png' });
  });

  it('an image generation node still follows its run into the preview history and imageUrl', () => {
    act(() => useCanvasStore.getState().updateNodeData('gen', { task: { id: 't1', status: 'processing', progress: 10 } }));
    expect(usePreviewHistoryStore.getState().previewHistory.map((item) => item.status)).toEqual(['processing']);
    act(() => useCanvasStore.getState().updateNodeData('gen', { task: { id: 't1', status: 'completed', progress: 100, resultUrl: 'https://example.test/r.png' } }));
    expect(dataOf('gen').imageUrl).toBe('https://example.test/r.png');
    expect(usePreviewHistoryStore.getState().previewHistory.map((item) => item.status)).toEqual(['completed']);
    expect(drawn('gen')).toBe(false);
  });
});
