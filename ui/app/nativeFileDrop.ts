// Files dropped onto the window from the desktop become image and video input nodes.
import { useCanvasStore } from '../graph/canvasStore';
import type { GraphNode } from '../base/graphTypes';
import { invoke, invokeForBlob } from '../base/bridge';
import { generateId } from '../base/generateId';
import type { DragDropEvent, HostEvent } from '../base/window-api';

export type DropHandler = (event: HostEvent<DragDropEvent>) => void | Promise<void>;

export interface DroppedFile {
  url: string;
  name: string;
  type: 'image' | 'video';
  filePath: string;
}

interface FileInfoAnswer {
  name: string;
  size: number;
  type: string;
}

const BASE = { x: 300, y: 300 };

/**
 * Registers a handler for the window's drag-and-drop events. The window module
 * is loaded on first use. Answers the function that unregisters the handler,
 * or one that does nothing when registering failed.
 */
export async function listenToWindowDrops(handler: DropHandler): Promise<() => void> {
  try {
    const { getCurrentWindow } = await import('../base/window-api');
    const unlisten = await getCurrentWindow().onDragDropEvent((event) => void handler(event));
    // Marks the page as taking drops (tests of the real window wait for it).
    document.documentElement.dataset.desktopDrops = 'ready';
    return () => unlisten();
  } catch (error) {
    console.error('启动原生文件拖放失败:', error);
    return () => undefined;
  }
}

export async function readDroppedFile(path: string): Promise<DroppedFile | null> {
  console.log(`处理文件: ${path}`);
  try {
    const info = await invoke<FileInfoAnswer>('get_file_info', { path });
    if (info.type !== 'image' && info.type !== 'video') {
      console.log(`不支持的文件类型: ${info.type}`);
      return null;
    }
    console.log(`文件类型: ${info.type}, 大小: ${info.size}`);
    const blob = await invokeForBlob('read_file', { path }, info.type === 'image' ? 'image/*' : 'video/*');
    return { url: URL.createObjectURL(blob), name: info.name, type: info.type, filePath: path };
  } catch (error) {
    console.error('处理文件失败:', path, error);
    return null;
  }
}

/** Where each dropped file's node goes: images in a row from the base point, videos to their right. */
export function dropPositions(files: Pick<DroppedFile, 'type'>[]): { x: number; y: number }[] {
  const imageCount = files.filter((file) => file.type === 'image').length;
  let images = 0;
  let videos = 0;
  return files.map((file) => {
    if (file.type === 'image') {
      images += 1;
      return { x: BASE.x + 220 * images, y: BASE.y + 20 * images };
    }
    videos += 1;
    return { x: BASE.x + 220 * (imageCount + videos), y: BASE.y + 20 * videos };
  });
}

export function createNodesFromDroppedFiles(files: DroppedFile[]): void {
  const { addNode } = useCanvasStore.getState();
  const positions = dropPositions(files);
  files.forEach((file, index) => {
    const node: GraphNode =
      file.type === 'image'
        ? { id: generateId(), type: 'imageInput', position: positions[index], data: { type: 'imageInput', imageUrl: file.url, fileName: file.name } }
        : { id: generateId(), type: 'videoInput', position: positions[index], data: { type: 'videoInput', videoUrl: file.url, fileName: file.name } };
    addNode(node);
  });
  console.log(`节点创建完成，共 ${files.length} 个节点`);
}

export async function handleDropEvent(event: HostEvent<DragDropEvent>): Promise<void> {
  const payload = event.payload;
  if (payload.type !== 'drop' || !Array.isArray(payload.paths) || payload.paths.length === 0) return;
  const files: DroppedFile[] = [];
  for (const path of payload.paths) {
    const file = await readDroppedFile(path);
    if (file) files.push(file);
  }
  if (files.length > 0) createNodesFromDroppedFiles(files);
}

/**
 * Starts the desktop-drop road. Answers the function that stops it; the main
 * page starts it once and keeps it for the life of the page.
 */
export function initNativeFileDrop(): Promise<() => void> {
  return listenToWindowDrops(handleDropEvent);
}
