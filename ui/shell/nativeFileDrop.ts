import type { DragDropEvent, HostEvent } from './window-api';

export type DropHandler = (event: HostEvent<DragDropEvent>) => void | Promise<void>;

/**
 * Registers a handler for the window's drag-and-drop events. The window module
 * is loaded on first use. Answers the function that unregisters the handler,
 * or one that does nothing when registering failed.
 */
export async function listenToWindowDrops(handler: DropHandler): Promise<() => void> {
  try {
    const { getCurrentWindow } = await import('./window-api');
    const unlisten = await getCurrentWindow().onDragDropEvent((event) => void handler(event));
    return () => unlisten();
  } catch (error) {
    console.error('启动原生文件拖放失败:', error);
    return () => undefined;
  }
}

/**
 * Starts the desktop-drop road. Answers the function that stops it; the main
 * page starts it once and keeps it for the life of the page.
 */
export function initNativeFileDrop(): Promise<() => void> {
  return listenToWindowDrops(() => undefined);
}
