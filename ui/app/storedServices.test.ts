// Every service that keeps records in local storage, over one table: a full
// storage shows one notice and keeps the change in memory, and a damaged key
// leaves the service's other keys loading.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ModelRegistry } from '../generation/catalogs/modelRegistry';
import { resetStorageNotices } from '../base/safeStorage';
import { STORAGE_FULL_NOTICE } from '../base/storageNotice';
import { LayoutManager } from '../editor/layout/layoutManager';
import { NodeLibraryService } from '../editor/library/NodeLibraryService';
import { ApiStatusMonitor } from '../generation/scheduler/apiStatusMonitor';
import { TaskScheduler } from '../generation/scheduler/taskScheduler';
import { CommentSystem } from '../workspace/comments/CommentSystem';
import { LOCAL_USER } from '../workspace/comments/commentTypes';
import { WorkflowDebugger } from '../workspace/debugger/WorkflowDebugger';
import { PerformanceMonitor } from '../workspace/performance/PerformanceMonitor';
import { SettingsService } from '../workspace/settings/SettingsService';

interface ServiceCase<S> {
  name: string;
  /** A new instance over the page's local storage. */
  make(): S | Promise<S>;
  /** Writes pending changes, where the service delays them. */
  flush?(service: S): void;
  /** One change, made twice in the full-storage case. */
  change(service: S, round: number): void;
  /** Whether the service holds the change of `round`. */
  holds(service: S, round: number): boolean;
  /** Stores a recognisable value under every key. */
  seed(service: S): void;
  /** For each stored key, whether the seeded value loaded. */
  loaded(service: S): Record<string, boolean>;
  dispose?(service: S): void;
}

const row = <S,>(entry: ServiceCase<S>) => entry as unknown as ServiceCase<unknown>;

const services: Array<ServiceCase<unknown>> = [
  row<SettingsService>({
    name: 'SettingsService',
    make: () => new SettingsService(),
    flush: (service) => service.flush(),
    change: (service, round) => service.updateUserSettings({ language: `lang-${round}` }),
    holds: (service, round) => service.getUserSettings().language === `lang-${round}`,
    seed: (service) => {
      service.updateInterfaceSettings({ gridSize: 7 });
      service.setFileTags('/a.png', ['kept']);
    },
    loaded: (service) => ({
      user_settings: service.getInterfaceSettings().gridSize === 7,
      file_tags: service.getFileTags('/a.png')[0] === 'kept',
    }),
  }),
  row<LayoutManager>({
    name: 'LayoutManager',
    make: () => new LayoutManager(),
    change: (service, round) => service.setPanelState('logger', { isOpen: true, width: 400 + round }),
    holds: (service, round) => service.getPanelState('logger')?.width === 400 + round,
    seed: (service) => service.setPanelState('logger', { width: 123 }),
    loaded: (service) => ({ 'layout-manager': service.getPanelState('logger')?.width === 123 }),
  }),
  row<WorkflowDebugger>({
    name: 'WorkflowDebugger',
    make: () => new WorkflowDebugger(),
    change: (service, round) => service.addBreakpoint(`node-${round}`),
    holds: (service, round) => service.getBreakpoint(`node-${round}`) !== undefined,
    seed: (service) => {
      service.addBreakpoint('kept');
      service.updateConfig({ maxHistoryLength: 7 });
    },
    loaded: (service) => ({
      'workflow-debugger-breakpoints': service.getBreakpoint('kept') !== undefined,
      'workflow-debugger-config': service.getConfig().maxHistoryLength === 7,
    }),
    dispose: (service) => service.destroy(),
  }),
  row<PerformanceMonitor>({
    name: 'PerformanceMonitor',
    make: () => new PerformanceMonitor({ readHeap: () => ({ usedJSHeapSize: 95, jsHeapSizeLimit: 100 }) }),
    change: (service, round) => service.createBenchmark(`bench-${round}`, ''),
    holds: (service, round) => service.getBenchmarks().some((benchmark) => benchmark.name === `bench-${round}`),
    seed: (service) => {
      service.updateConfig({ maxMetricsHistory: 7 });
      service.createBenchmark('kept', '');
      service.collectMetrics();
    },
    loaded: (service) => ({
      'performance-monitor-config': service.getConfig().maxMetricsHistory === 7,
      'performance-monitor-benchmarks': service.getBenchmarks()[0]?.name === 'kept',
      'performance-monitor-alerts': service.getAlerts().length > 0,
    }),
    dispose: (service) => service.destroy(),
  }),
  row<CommentSystem>({
    name: 'CommentSystem',
    make: () => new CommentSystem(),
    change: (service, round) => void service.addComment(`comment ${round}`, { x: 0, y: 0, zoomLevel: 1 }),
    holds: (service, round) => service.getComments().some((comment) => comment.content === `comment ${round}`),
    seed: (service) => {
      service.addComment('kept', { x: 0, y: 0, zoomLevel: 1 });
      service.updateConfig({ syncEnabled: true });
    },
    loaded: (service) => ({
      'comment-system-comments': service.getComments()[0]?.content === 'kept',
      'comment-system-notifications': service.getNotifications()[0]?.fromUser.id === LOCAL_USER.id,
      'comment-system-config': service.getConfig().syncEnabled,
    }),
    dispose: (service) => service.destroy(),
  }),
  row<NodeLibraryService>({
    name: 'NodeLibraryService',
    make: () => new NodeLibraryService(),
    change: (service, round) => void service.addFavorite(`node-${round}`),
    holds: (service, round) => service.isFavorite(`node-${round}`),
    seed: (service) => {
      service.addFavorite('kept');
      service.addToHistory('kept');
    },
    loaded: (service) => ({
      node_favorites: service.isFavorite('kept'),
      node_history: service.getHistory()[0]?.nodeId === 'kept',
      // Templates, groups and settings have no operation that changes them; they are read the same way.
      node_usage_stats: service.getUsageStats('kept')?.totalUsage === 1,
    }),
  }),
  row<TaskScheduler>({
    name: 'TaskScheduler',
    make: () => new TaskScheduler(),
    change: (service, round) => void service.addTask({ type: 'image', provider: `provider-${round}` }),
    holds: (service, round) => service.getAllTasks().some((task) => task.provider === `provider-${round}`),
    seed: (service) => void service.addTask({ type: 'image', provider: 'kept' }),
    loaded: (service) => ({ 'task-scheduler-tasks': service.getAllTasks().some((task) => task.provider === 'kept') }),
  }),
  row<ApiStatusMonitor>({
    name: 'ApiStatusMonitor',
    make: () => new ApiStatusMonitor(),
    change: (service, round) => service.updateQuota('kling', round),
    holds: (service, round) => service.getStatus('kling')?.quotaUsed === round,
    seed: (service) => service.updateQuota('kling', 7),
    loaded: (service) => ({ 'api-status-monitor': service.getStatus('kling')?.quotaUsed === 7 }),
  }),
  row<ModelRegistry>({
    name: 'ModelRegistry',
    // A single instance only: a fresh module gives a fresh one.
    make: async () => {
      vi.resetModules();
      return (await import('../generation/catalogs/modelRegistry')).ModelRegistry.getInstance();
    },
    change: (service, round) => service.addToFavorites(`model-${round}`),
    holds: (service, round) => service.getUserPreferences().favoriteModels.includes(`model-${round}`),
    seed: (service) => service.addToFavorites('kept'),
    loaded: (service) => ({ 'model-registry-preferences': service.getUserPreferences().favoriteModels.includes('kept') }),
  }),
];

const noticesShown = () =>
  vi.mocked(console.warn).mock.calls.filter(([line]) => line === STORAGE_FULL_NOTICE).length;

beforeEach(() => {
  localStorage.clear();
  resetStorageNotices();
  vi.useFakeTimers();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
});

describe.each(services)('$name', (service) => {
  it('a full storage shows one notice and keeps the change in memory', async () => {
    const instance = await service.make();
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    for (const round of [1, 2]) {
      expect(() => {
        service.change(instance, round);
        service.flush?.(instance);
        vi.runOnlyPendingTimers();
      }).not.toThrow();
      expect(service.holds(instance, round)).toBe(true);
    }
    expect(noticesShown()).toBe(1);
    service.dispose?.(instance);
  });

  it('a damaged key leaves the other keys loading', async () => {
    const first = await service.make();
    service.seed(first);
    service.flush?.(first);
    service.dispose?.(first);
    const stored = { ...localStorage };
    const keys = Object.keys(service.loaded(first));
    expect(keys.every((key) => key in stored)).toBe(true);
    for (const damaged of keys) {
      localStorage.clear();
      for (const [key, text] of Object.entries(stored)) localStorage.setItem(key, key === damaged ? '{oops' : text);
      const again = await service.make();
      const expected = Object.fromEntries(keys.map((key) => [key, key !== damaged]));
      expect(service.loaded(again)).toEqual(expected);
      service.dispose?.(again);
    }
  });
});
