import { Logger } from '../../base/logger';
import { errorMessage } from '../clients/generationTypes';
import type { ProviderConfig } from '../catalogs/providerConfig';
import { ProviderSettingsCatalog, getProviderInfo } from '../catalogs/providerSettingsCatalog';
import { CHECK_FAILED, NOT_CONFIGURED, UNKNOWN_PROVIDER, runProviderCheck } from './providerChecks';
import { readStored, storedTime, writeStored } from './storedRecords';
import { isRecord, safeFields } from '../../base/plainObject';

export const MONITOR_STORAGE_KEY = 'api-status-monitor';

export type HealthStatus = 'unknown' | 'available' | 'unavailable' | 'error';

export interface ProviderHealth {
  provider: string;
  status: HealthStatus;
  lastChecked: Date | null;
  lastSuccess: Date | null;
  lastError: Date | null;
  successCount: number;
  errorCount: number;
  latency?: number;
  errorMessage?: string;
  quotaUsed?: number;
  quotaLimit?: number;
}

export interface StatusHistoryEntry {
  provider: string;
  timestamp: Date;
  status: 'success' | 'error';
  latency: number;
  error?: string;
}

export interface MonitorConfig {
  checkInterval: number;
  maxHistorySize: number;
  timeout: number;
}

export interface CheckAnswer {
  success: boolean;
  latency?: number;
  error?: string;
}

type Config = Partial<ProviderConfig> & Record<string, unknown>;
type HealthUpdate = Partial<Omit<ProviderHealth, 'provider'>>;

const healthTimeFields = ['lastChecked', 'lastSuccess', 'lastError'] as const;
const healthStatuses = new Set<HealthStatus>(['unknown', 'available', 'unavailable', 'error']);

function freshRecord(provider: string): ProviderHealth {
  return { provider, status: 'unknown', lastChecked: null, lastSuccess: null, lastError: null, successCount: 0, errorCount: 0 };
}

function restoredHealth(provider: string, stored: unknown): ProviderHealth | null {
  if (!isRecord(stored) || !healthStatuses.has(stored.status as HealthStatus)) return null;
  const record = { ...freshRecord(provider), ...safeFields(stored), provider } as ProviderHealth;
  for (const field of healthTimeFields) record[field] = storedTime(stored[field]);
  if (typeof record.successCount !== 'number') record.successCount = 0;
  if (typeof record.errorCount !== 'number') record.errorCount = 0;
  return record;
}

function restoredEntry(stored: unknown): StatusHistoryEntry | null {
  if (!isRecord(stored) || typeof stored.provider !== 'string') return null;
  const timestamp = storedTime(stored.timestamp);
  if (!timestamp || (stored.status !== 'success' && stored.status !== 'error')) return null;
  return { ...(safeFields(stored) as unknown as StatusHistoryEntry), timestamp };
}

function requiredFieldEmpty(id: string, config: Config): boolean {
  const info = getProviderInfo(id);
  return !!info?.authFields.some((field) => field.required && (typeof config[field.key] !== 'string' || String(config[field.key]).trim() === ''));
}

/** A health record per settings-catalog provider, with counters and a history of checks. */
export class ApiStatusMonitor {
  private static instance: ApiStatusMonitor | null = null;
  private readonly statuses = new Map<string, ProviderHealth>();
  private history: StatusHistoryEntry[] = [];
  private readonly listeners = new Set<(records: ProviderHealth[]) => void>();
  private config: MonitorConfig = { checkInterval: 60_000, maxHistorySize: 100, timeout: 10_000 };
  private timer: ReturnType<typeof setInterval> | null = null;

  static getInstance(): ApiStatusMonitor {
    ApiStatusMonitor.instance ??= new ApiStatusMonitor();
    return ApiStatusMonitor.instance;
  }

  constructor() {
    for (const info of ProviderSettingsCatalog) if (!this.statuses.has(info.id)) this.statuses.set(info.id, freshRecord(info.id));
    this.load();
  }

  async checkProvider(id: string, configuration?: Config | null): Promise<CheckAnswer> {
    const config: Config = configuration ?? {};
    const start = Date.now();
    if (!getProviderInfo(id)) return { success: false, error: UNKNOWN_PROVIDER };
    try {
      if (requiredFieldEmpty(id, config)) {
        this.updateStatus(id, { status: 'unavailable', lastChecked: new Date(), errorMessage: NOT_CONFIGURED });
        return { success: true, latency: Date.now() - start };
      }
      const outcome = await runProviderCheck(id, config, this.config.timeout);
      const latency = Date.now() - start;
      const now = new Date();
      this.addHistory({ provider: id, timestamp: now, status: outcome.success ? 'success' : 'error', latency, error: outcome.success ? undefined : outcome.message });
      this.updateStatus(id, {
        status: outcome.success ? 'available' : 'error',
        lastChecked: now,
        lastSuccess: outcome.success ? now : null,
        lastError: outcome.success ? null : now,
        latency,
        errorMessage: outcome.message,
        successCount: outcome.success ? 1 : 0,
        errorCount: outcome.success ? 0 : 1,
      });
      return outcome.success ? { success: true, latency } : { success: false, latency, error: outcome.message };
    } catch (error) {
      const latency = Date.now() - start;
      const message = errorMessage(error) || CHECK_FAILED;
      const now = new Date();
      this.addHistory({ provider: id, timestamp: now, status: 'error', latency, error: message });
      this.updateStatus(id, { status: 'error', lastChecked: now, lastError: now, latency, errorMessage: message, errorCount: 1 });
      return { success: false, latency, error: message };
    }
  }

  /** Checks every settings-catalog provider in catalog order, one after another. */
  async checkAllProviders(configurations: Record<string, Config | null | undefined> = {}): Promise<Record<string, CheckAnswer>> {
    const answers: Record<string, CheckAnswer> = {};
    for (const info of ProviderSettingsCatalog) {
      if (Object.hasOwn(answers, info.id)) continue;
      answers[info.id] = await this.checkProvider(info.id, Object.hasOwn(configurations, info.id) ? configurations[info.id] : undefined);
    }
    return answers;
  }

  startPeriodicCheck(configurations: Record<string, Config | null | undefined> = {}): void {
    if (this.timer) clearInterval(this.timer);
    this.timer = setInterval(() => void this.checkAllProviders(configurations), this.config.checkInterval);
    Logger.info('API状态监控已启动');
  }

  stopPeriodicCheck(): void {
    if (!this.timer) return;
    clearInterval(this.timer);
    this.timer = null;
    Logger.info('API状态监控已停止');
  }

  getStatus(id: string): ProviderHealth | undefined {
    return this.statuses.get(id);
  }

  getAllStatuses(): ProviderHealth[] {
    return [...this.statuses.values()];
  }

  getHistory(id?: string): StatusHistoryEntry[] {
    return id ? this.history.filter((entry) => entry.provider === id) : [...this.history];
  }

  clearHistory(): void {
    this.history = [];
    this.write();
  }

  getStats() {
    const stats = { total: 0, available: 0, unavailable: 0, error: 0, unknown: 0, totalSuccesses: 0, totalErrors: 0 };
    for (const record of this.statuses.values()) {
      stats.total += 1;
      stats[record.status] += 1;
      stats.totalSuccesses += record.successCount;
      stats.totalErrors += record.errorCount;
    }
    return stats;
  }

  updateQuota(id: string, used: number, limit?: number): void {
    const record = this.statuses.get(id);
    if (!record) return;
    record.quotaUsed = used;
    record.quotaLimit = limit;
    this.announce();
  }

  setConfig(partial: Partial<MonitorConfig>): void {
    this.config = { ...this.config, ...partial };
    Logger.info('API状态监控配置已更新');
  }

  getConfig(): MonitorConfig {
    return { ...this.config };
  }

  subscribe(listener: (records: ProviderHealth[]) => void): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  /** Merges into an existing record, adding the given counts to the stored ones. */
  private updateStatus(id: string, update: HealthUpdate): void {
    const record = this.statuses.get(id);
    if (!record) return;
    const { successCount = 0, errorCount = 0, ...fields } = update;
    Object.assign(record, fields);
    record.successCount += successCount;
    record.errorCount += errorCount;
    this.announce();
  }

  private addHistory(entry: StatusHistoryEntry): void {
    this.history.unshift(entry);
    if (this.history.length > this.config.maxHistorySize) this.history.length = this.config.maxHistorySize;
  }

  private announce(): void {
    const records = this.getAllStatuses();
    for (const listener of [...this.listeners]) {
      try {
        listener(records);
      } catch (error) {
        Logger.error('API状态监听器出错:', error);
      }
    }
    this.write();
  }

  private write(): void {
    const failure = writeStored(MONITOR_STORAGE_KEY, { statuses: Object.fromEntries(this.statuses), history: this.history });
    if (failure) Logger.error('保存API状态失败:', failure);
  }

  private load(): void {
    try {
      const stored = readStored(MONITOR_STORAGE_KEY);
      if (!isRecord(stored)) return;
      if (isRecord(stored.statuses)) {
        for (const [id, value] of Object.entries(stored.statuses)) {
          if (!this.statuses.has(id)) continue;
          const record = restoredHealth(id, value);
          if (record) this.statuses.set(id, record);
        }
      }
      if (Array.isArray(stored.history)) {
        this.history = stored.history.map(restoredEntry).filter((entry): entry is StatusHistoryEntry => entry !== null).slice(0, this.config.maxHistorySize);
      }
    } catch (error) {
      Logger.error('加载API状态失败:', error);
    }
  }
}
