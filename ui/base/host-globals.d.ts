// What the desktop shell puts on the page before the interface's script runs.
/** How a byte answer reaches the page: a Uint8Array unless `bytesAs` is 'blob' (a Blob of `type`). */
export interface InvokeOptions {
  bytesAs?: 'blob';
  type?: string;
}

export interface HostIpc {
  invoke(command: string, args?: unknown, options?: InvokeOptions): Promise<unknown>;
  /** Registers a callback the host may call later (event delivery); answers its id. */
  registerCallback(callback: (payload: unknown) => void): number;
  unregisterCallback(id: number): void;
}

export interface PlatformRecord {
  os: string;
  sep: string;
  defaultStorageBase: string;
  storageKey: string;
  /** Test build only: service name to the base of its local fake. */
  serviceBases?: Readonly<Record<string, string>>;
}

declare global {
  interface Window {
    __LUMEN_IPC__?: HostIpc;
    __LUMEN_PLATFORM__?: Readonly<PlatformRecord>;
  }
}
