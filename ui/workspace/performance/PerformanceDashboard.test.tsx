import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PerformanceDashboard } from './PerformanceDashboard';
import { PerformanceMonitor } from './PerformanceMonitor';

const MIB = 1_048_576;

function memoryStorage() {
  const items = new Map<string, string>();
  return { getItem: (key: string) => items.get(key) ?? null, setItem: (key: string, value: string) => void items.set(key, value) };
}

let monitor: PerformanceMonitor;
const heap = { usedJSHeapSize: 300 * MIB, jsHeapSizeLimit: 2048 * MIB };

beforeEach(() => {
  heap.usedJSHeapSize = 300 * MIB;
  monitor = new PerformanceMonitor({ storage: memoryStorage, readHeap: () => heap });
  monitor.updateConfig({ thresholds: [{ metric: 'memoryUsage', warningThreshold: 70, criticalThreshold: 90, enabled: true }] });
});

afterEach(() => {
  cleanup();
  monitor.destroy();
});

function renderDashboard(props: Partial<Parameters<typeof PerformanceDashboard>[0]> = {}) {
  const onClose = vi.fn();
  render(<PerformanceDashboard isOpen onClose={onClose} monitor={monitor} {...props} />);
  return { onClose };
}

describe('performance dashboard', () => {
  it('shows zeros before the first sample, then follows samples live', () => {
    renderDashboard();
    expect(screen.getByText('监控中')).toBeTruthy();
    const cards = () => screen.getAllByTestId('metric-card').map((card) => card.textContent);
    expect(cards()).toEqual(['CPU 使用率0%', '内存使用0%', '磁盘读取0MB/s', '网络发送0MB/s']);
    act(() => void monitor.collectMetrics());
    expect(cards()).toEqual(['CPU 使用率0.0%', '内存使用14.6%', '磁盘读取0.0MB/s', '网络发送0.0MB/s']);
    expect(screen.getByText('300 MB')).toBeTruthy();
  });

  it('pausing stops the samples and keeps the last one shown', () => {
    vi.useFakeTimers();
    try {
      monitor.startMonitoring();
      renderDashboard();
      act(() => vi.advanceTimersByTime(1000));
      fireEvent.click(screen.getByText('暂停监控'));
      expect(screen.getByText('已暂停')).toBeTruthy();
      expect(screen.getByText('开始监控')).toBeTruthy();
      heap.usedJSHeapSize = 1000 * MIB;
      act(() => vi.advanceTimersByTime(5000));
      expect(monitor.getMetrics()).toHaveLength(1);
      expect(screen.getByText('300 MB')).toBeTruthy();
    } finally {
      vi.useRealTimers();
    }
  });

  it('lists open alerts on the overview and in the alerts tab; marks them read; clearing asks', async () => {
    heap.usedJSHeapSize = 1900 * MIB;
    act(() => void monitor.collectMetrics());
    const confirm = vi.fn(async () => true);
    renderDashboard({ confirm });
    expect(screen.getByText('最新告警')).toBeTruthy();
    expect(screen.getByText(/1\s*条未处理/)).toBeTruthy();
    fireEvent.click(screen.getByRole('tab', { name: '告警 (1)' }));
    const card = screen.getByTestId('alert-card');
    expect(card.getAttribute('data-level')).toBe('critical');
    expect(within(card).getByText('阈值: 90')).toBeTruthy();
    expect(within(card).getByText('当前值: 92.77')).toBeTruthy();
    fireEvent.click(within(card).getByText('标记已读'));
    expect(screen.getByRole('tab', { name: '告警 (0)' })).toBeTruthy();
    expect(screen.getByText('(已读)')).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByText('清除全部')));
    expect(confirm).toHaveBeenCalledWith('确定要清除所有告警吗？');
    expect(screen.getByText('暂无告警')).toBeTruthy();
  });

  it('lists executions read when opened', () => {
    const id = monitor.startWorkflowExecution([1, 2]);
    monitor.startNodeExecution('a', {}, {});
    monitor.endNodeExecution('a', 'failed', undefined, 'x');
    monitor.endWorkflowExecution(id, 'failed');
    renderDashboard();
    fireEvent.click(screen.getByRole('tab', { name: '工作流' }));
    expect(screen.getByText('共 1 条')).toBeTruthy();
    const row = screen.getByTestId('execution-row');
    expect(within(row).getByText('失败')).toBeTruthy();
    expect(within(row).getByText(`执行 #${id.slice(0, 8)}`)).toBeTruthy();
    expect(within(row).getByText('0/2 节点完成')).toBeTruthy();
    expect(within(row).getByText('1 节点失败')).toBeTruthy();
  });

  it('creates benchmarks through the prompts; only the first is the baseline; a cancelled name creates none', () => {
    const answers = ['首次', '', null, '第二', null];
    const ask = vi.fn(() => answers.shift() ?? null);
    renderDashboard({ ask });
    fireEvent.click(screen.getByRole('tab', { name: '基准 (0)' }));
    expect(screen.getByText('暂无性能基准')).toBeTruthy();
    fireEvent.click(screen.getByText('创建基准'));
    expect(ask).toHaveBeenNthCalledWith(1, '请输入基准名称:');
    expect(ask).toHaveBeenNthCalledWith(2, '请输入基准描述:');
    fireEvent.click(screen.getByText('创建基准'));
    fireEvent.click(screen.getByText('创建基准'));
    const rows = screen.getAllByTestId('benchmark-row');
    expect(rows).toHaveLength(2);
    expect(within(rows[0]).getByText('基准')).toBeTruthy();
    expect(within(rows[1]).queryByText('基准')).toBeNull();
    expect(monitor.getBenchmarks()[1].description).toBe('');
  });

  it('follows background tasks live', async () => {
    let finish: () => void = () => {};
    renderDashboard();
    fireEvent.click(screen.getByRole('tab', { name: '后台任务 (0)' }));
    expect(screen.getByText('暂无后台任务')).toBeTruthy();
    act(() => {
      monitor.addBackgroundTask('api', 'urgent', {}, () => new Promise<void>((resolve) => (finish = resolve)));
    });
    const row = screen.getByTestId('task-row');
    expect(within(row).getByText('运行中')).toBeTruthy();
    expect(within(row).getByText('[紧急]')).toBeTruthy();
    expect(within(row).getByText('API 调用 任务')).toBeTruthy();
    expect(screen.getByText('1 运行中')).toBeTruthy();
    await act(async () => finish());
    expect(within(screen.getByTestId('task-row')).getByText('已完成')).toBeTruthy();
  });

  it('exports the hour report under the dated name', () => {
    const download = vi.fn();
    renderDashboard({ download });
    fireEvent.click(screen.getByText('导出报告'));
    const [text, name] = download.mock.calls[0];
    expect(name).toMatch(/^performance-report-\d{4}-\d{2}-\d{2}\.json$/);
    expect(JSON.parse(text).summary.totalExecutions).toBe(0);
  });
});
