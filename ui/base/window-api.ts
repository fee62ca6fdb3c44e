// The shell's window module: the event channel and the window's drag-and-drop
// events. It is a chunk of its own so the page loads it only when first needed.
import { hostIpc } from './bridge';

export type UnlistenFn = () => void;

export interface HostEvent<T> {
  event: string;
  payload: T;
}

export async function listen<T>(event: string, handler: (event: HostEvent<T>) => void): Promise<UnlistenFn> {
  const ipc = hostIpc();
  const callbackId = ipc.registerCallback((payload) => handler({ event, payload: payload as T }));
  let eventId: number;
  try {
    eventId = (await ipc.invoke('plugin:event|listen', { event, target: 'main', handler: callbackId })) as number;
  } catch (error) {
    ipc.unregisterCallback(callbackId);
    throw error;
  }
  return () => {
    ipc.unregisterCallback(callbackId);
    void ipc.invoke('plugin:event|unlisten', { event, eventId }).catch(() => undefined);
  };
}

export function emit(event: string, payload?: unknown): Promise<void> {
  return hostIpc().invoke('plugin:event|emit', { event, payload }) as Promise<void>;
}

export function emitTo(target: string, event: string, payload?: unknown): Promise<void> {
  return hostIpc().invoke('plugin:event|emit_to', { target, event, payload }) as Promise<void>;
}

export type DragDropEvent =
  | { type: 'enter'; paths: string[]; position: { x: number; y: number } }
  | { type: 'over'; position: { x: number; y: number } }
  | { type: 'drop'; paths: string[]; position: { x: number; y: number } }
  | { type: 'leave' };

export const dragDropEventNames = {
  enter: 'lumen://drag-enter',
  over: 'lumen://drag-over',
  drop: 'lumen://drag-drop',
  leave: 'lumen://drag-leave',
} as const;

export interface AppWindow {
  label: string;
  onDragDropEvent(handler: (event: HostEvent<DragDropEvent>) => void): Promise<UnlistenFn>;
}

export function getCurrentWindow(): AppWindow {
  return {
    label: 'main',
    async onDragDropEvent(handler) {
      const kinds = Object.keys(dragDropEventNames) as (keyof typeof dragDropEventNames)[];
      const unlisteners: UnlistenFn[] = [];
      try {
        for (const kind of kinds) {
          unlisteners.push(
            await listen<Record<string, unknown>>(dragDropEventNames[kind], (event) =>
              handler({ event: event.event, payload: { ...event.payload, type: kind } as DragDropEvent }),
            ),
          );
        }
      } catch (error) {
        unlisteners.forEach((unlisten) => unlisten());
        throw error;
      }
      return () => unlisteners.forEach((unlisten) => unlisten());
    },
  };
}
