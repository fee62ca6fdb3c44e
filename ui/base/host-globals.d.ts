// What the desktop shell puts on the page before the interface's script runs.
export interface HostIpc {
  invoke(command: string, args?: unknown): Promise<unknown>;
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
