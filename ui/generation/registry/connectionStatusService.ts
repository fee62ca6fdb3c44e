export type ConnectionState = 'disconnected' | 'connected' | 'error';

export interface ProviderConnectionStatus {
  provider: string;
  status: ConnectionState;
  error?: string;
  lastChecked: Date;
}

export type ConnectionStatusMap = Record<string, ProviderConnectionStatus>;
export type ConnectionStatusListener = (statuses: ConnectionStatusMap) => void;

/** Generators known from the start; reports may add others under the id the node carries. */
export const INITIAL_CONNECTION_PROVIDERS: readonly string[] = [
  'kling',
  'jimeng',
  'doubao',
  'bytedance',
  'runway',
  'midjourney',
  'openai_sora',
  'stability_ai',
  'pika_labs',
  'luma_ai',
  'haiper_ai',
  'minimax',
  'adobe_firefly',
  'leonardo_ai',
  'ideogram',
  'recraft_ai',
  'seedream',
];

/** The last known connection state of each generator. Kept in memory only. */
export class ConnectionStatusService {
  private static instance: ConnectionStatusService | undefined;
  private readonly statuses = new Map<string, ProviderConnectionStatus>();
  private readonly listeners = new Set<ConnectionStatusListener>();

  static getInstance(): ConnectionStatusService {
    ConnectionStatusService.instance ??= new ConnectionStatusService();
    return ConnectionStatusService.instance;
  }

  constructor() {
    const now = new Date();
    for (const provider of INITIAL_CONNECTION_PROVIDERS) {
      this.statuses.set(provider, { provider, status: 'disconnected', lastChecked: now });
    }
  }

  updateConnectionStatus(provider: string, update: Partial<ProviderConnectionStatus>): void {
    const current = this.statuses.get(provider) ?? { provider, status: 'disconnected' as ConnectionState, lastChecked: new Date() };
    const next: ProviderConnectionStatus = { ...current, ...update, provider, lastChecked: new Date() };
    // A fresh success clears the failure text of an earlier attempt.
    if (update.status && update.status !== 'error' && !('error' in update)) delete next.error;
    this.statuses.set(provider, next);
    const snapshot = this.getAllConnectionStatuses();
    for (const listener of [...this.listeners]) {
      try {
        listener(snapshot);
      } catch (error) {
        console.error('[ConnectionStatusService] 监听器出错:', error);
      }
    }
  }

  getConnectionStatus(provider: string): ProviderConnectionStatus | undefined {
    const status = this.statuses.get(provider);
    return status ? { ...status } : undefined;
  }

  getAllConnectionStatuses(): ConnectionStatusMap {
    const copy: ConnectionStatusMap = {};
    for (const [provider, status] of this.statuses) {
      Object.defineProperty(copy, provider, { value: { ...status }, enumerable: true, writable: true, configurable: true });
    }
    return copy;
  }

  addListener(listener: ConnectionStatusListener): () => void {
    this.listeners.add(listener);
    return () => this.removeListener(listener);
  }

  removeListener(listener: ConnectionStatusListener): void {
    this.listeners.delete(listener);
  }
}

export const connectionStatusService = ConnectionStatusService.getInstance();
