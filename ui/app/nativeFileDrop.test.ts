import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useCanvasStore } from '../graph/canvasStore';
import { dropPositions, handleDropEvent } from './nativeFileDrop';

const infos: Record<string, { name: string; size: number; type: string } | string> = {
  '/a.png': { name: 'a.png', size: 3, type: 'image' },
  '/b.jpg': { name: 'b.jpg', size: 3, type: 'image' },
  '/c.mp4': { name: 'c.mp4', size: 3, type: 'video' },
  '/notes.txt': { name: 'notes.txt', size: 3, type: 'document' },
  '/big.png': '文件过大（超过100MB）',
};

let reads: unknown[] = [];

beforeEach(() => {
  useCanvasStore.setState({ nodes: [], edges: [] });
  reads = [];
  window.__LUMEN_IPC__ = {
    invoke: async (command, args, options) => {
      const info = infos[(args as { path: string }).path];
      if (typeof info === 'string' || !info) throw info ?? 'No such file or directory (os error 2)';
      if (command === 'get_file_info') return info;
      reads.push([command, args, options]);
      return options?.bytesAs === 'blob' ? new Blob([new Uint8Array([1, 2, 3])], { type: options.type }) : new Uint8Array([1, 2, 3]);
    },
    registerCallback: () => 1,
    unregisterCallback: () => undefined,
  };
});

afterEach(() => {
  delete window.__LUMEN_IPC__;
});

const drop = (paths: string[]) => handleDropEvent({ event: 'lumen://drag-drop', payload: { type: 'drop', paths, position: { x: 0, y: 0 } } });

describe('desktop drops', () => {
  it('places images in a row and videos to the right of all images', () => {
    expect(dropPositions([{ type: 'image' }, { type: 'video' }, { type: 'image' }])).toEqual([
      { x: 520, y: 320 },
      { x: 960, y: 320 },
      { x: 740, y: 340 },
    ]);
  });

  it('turns each readable image or video into an input node and skips the rest', async () => {
    await drop(['/a.png', '/notes.txt', '/big.png', '/missing.png', '/c.mp4', '/b.jpg']);
    const nodes = useCanvasStore.getState().nodes;
    expect(nodes.map((n) => [n.type, n.data.fileName, n.position])).toEqual([
      ['imageInput', 'a.png', { x: 520, y: 320 }],
      ['videoInput', 'c.mp4', { x: 960, y: 320 }],
      ['imageInput', 'b.jpg', { x: 740, y: 340 }],
    ]);
    expect(String(nodes[0].data.imageUrl)).toMatch(/^blob:/);
    expect(String(nodes[1].data.videoUrl)).toMatch(/^blob:/);
    // The bytes come as a Blob the bridge builds part by part, never as one array copied into a Blob.
    expect(reads).toEqual([
      ['read_file', { path: '/a.png' }, { bytesAs: 'blob', type: 'image/*' }],
      ['read_file', { path: '/c.mp4' }, { bytesAs: 'blob', type: 'video/*' }],
      ['read_file', { path: '/b.jpg' }, { bytesAs: 'blob', type: 'image/*' }],
    ]);
  });

  it('ignores hovering and drops without usable files', async () => {
    await handleDropEvent({ event: 'lumen://drag-enter', payload: { type: 'enter', paths: ['/a.png'], position: { x: 0, y: 0 } } });
    await drop([]);
    await drop(['/notes.txt']);
    expect(useCanvasStore.getState().nodes).toEqual([]);
  });
});
