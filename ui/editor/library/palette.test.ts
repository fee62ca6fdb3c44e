import { beforeEach, describe, expect, it, vi } from 'vitest';
import { useCanvasStore } from '../../graph/canvasStore';
import { findNodeDefinition, nodeDefinitions, type NodeDefinition } from './nodeDefinitions';
import { ADD_NODE_ERROR, nodeFromDefinition, onAddNode } from './palette';
import { useVirtualRenderStore } from '../viewport/virtualRenderStore';

const definition = (id: string) => findNodeDefinition(id) as NodeDefinition;

beforeEach(() => {
  useCanvasStore.setState({ nodes: [], edges: [], selectedNodeIds: [], selectedNodeId: null, history: { past: [], future: [] } });
});

describe('node definitions', () => {
  it('lists the seven types in library order', () => {
    expect(nodeDefinitions.map((entry) => entry.id)).toEqual(['prompt', 'imageInput', 'videoInput', 'imageGen', 'videoGen', 'audioGen', 'output']);
  });

  it('keeps numbers as numbers', () => {
    expect(definition('videoGen').defaultParams.duration).toBe(5);
    expect(definition('imageGen').defaultParams.cfgScale).toBe(7.5);
    expect(definition('audioGen').defaultParams.sampleRate).toBe(32000);
  });
});

describe('nodes from the palette', () => {
  it.each([
    ['imageGen', { type: 'imageGen', label: '图片生成', params: definition('imageGen').defaultParams }],
    ['videoGen', { type: 'videoGen', label: '视频生成', params: definition('videoGen').defaultParams }],
    ['audioGen', { type: 'audioGen', label: '音频生成', params: definition('audioGen').defaultParams }],
    ['prompt', { type: 'prompt', label: '提示词', prompt: '', negativePrompt: '' }],
    ['imageInput', { type: 'imageInput', label: '图片输入' }],
    ['videoInput', { type: 'videoInput', label: '视频输入' }],
    ['output', { type: 'output', label: '输出', isExpanded: true }],
  ])('%s gets its data', (type, data) => {
    const node = nodeFromDefinition(definition(type), () => 'id-1');
    expect(node).toEqual({ id: 'id-1', type, position: { x: 100, y: 100 }, data });
  });

  it('gives the image node the doubao-image provider under params only', () => {
    const node = nodeFromDefinition(definition('imageGen'));
    expect((node.data.params as Record<string, unknown>).modelProvider).toBe('doubao-image');
    expect('modelProvider' in node.data).toBe(false);
    // The node's params are its own copy.
    expect(node.data.params).not.toBe(definition('imageGen').defaultParams);
  });

  it('adds two nodes with different ids at (100, 100) and marks them recently added', () => {
    onAddNode(definition('prompt'));
    onAddNode(definition('prompt'));
    const { nodes } = useCanvasStore.getState();
    expect(nodes).toHaveLength(2);
    expect(nodes[0].id).not.toBe(nodes[1].id);
    expect(nodes.map((node) => node.position)).toEqual([{ x: 100, y: 100 }, { x: 100, y: 100 }]);
    expect(useVirtualRenderStore.getState().recentlyAddedNodes.has(nodes[1].id)).toBe(true);
  });

  it('logs a failure and adds nothing', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    onAddNode(null as unknown as NodeDefinition);
    expect(useCanvasStore.getState().nodes).toEqual([]);
    expect(error).toHaveBeenCalledWith(ADD_NODE_ERROR, expect.anything());
  });
});
