import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { CheckClock } from './runCheck';
import { TestRunnerPanel } from './TestRunnerPanel';

afterEach(cleanup);

// Waits pass when the test says so; draws alternate pass and fail.
function heldClock() {
  const pending: Array<() => void> = [];
  let draw = 0;
  const clock: CheckClock = {
    sleep: () => new Promise<void>((resolve) => pending.push(resolve)),
    random: () => [0.5, 0.9, 0.5, 0.9, 0.5, 0.05][draw++ % 6],
    now: () => 0,
  };
  const releaseAll = async () => {
    while (pending.length > 0) await act(async () => pending.shift()!());
  };
  return { clock, pending, releaseAll };
}

const counter = (label: string) => within(screen.getByTestId(`counter-${label}`)).getByText(/^\d+$/).textContent;

function Page({ shown, clock }: { shown: boolean; clock: CheckClock }) {
  return shown ? <TestRunnerPanel options={{ clock, timeOfDay: () => '10:00:00' }} /> : null;
}

describe('test runner panel', () => {
  it('runs all 21 checks; the counts add up to 21; a click during the run does nothing', async () => {
    const { clock, pending, releaseAll } = heldClock();
    render(<Page shown clock={clock} />);
    expect(counter('总数')).toBe('21');
    fireEvent.click(screen.getByText('运行全部'));
    expect(screen.getByText('运行中...').closest('button')!.disabled).toBe(true);
    expect(counter('运行中')).toBe('1');
    fireEvent.click(screen.getByTestId('check-int-5'));
    expect(screen.getByTestId('check-int-5').getAttribute('data-status')).toBe('idle');
    expect(pending).toHaveLength(1);
    await releaseAll();
    expect(Number(counter('通过')) + Number(counter('失败'))).toBe(21);
    expect([counter('通过'), counter('失败')]).toEqual(['14', '7']);
    fireEvent.click(screen.getByText('测试日志'));
    const log = screen.getByTestId('test-log');
    expect(log.lastElementChild!.textContent).toBe('[10:00:00] ===== 测试完成: 14 通过, 7 失败 =====');
    expect(log.lastElementChild!.className).toContain('text-yellow-400');
    expect(screen.getAllByText('模拟错误: 测试 "多提供商支持" 失败')).toHaveLength(1);
  });

  it('hiding during run-all and showing again gives 21 idle checks and an empty log', async () => {
    const { clock, releaseAll } = heldClock();
    const view = render(<Page shown clock={clock} />);
    fireEvent.click(screen.getByText('运行全部'));
    await act(async () => {});
    view.rerender(<Page shown={false} clock={clock} />);
    view.rerender(<Page shown clock={clock} />);
    await releaseAll();
    const statuses = screen.getAllByTestId(/^check-/).map((card) => card.getAttribute('data-status'));
    expect(statuses).toHaveLength(21);
    expect(statuses.every((status) => status === 'idle')).toBe(true);
    expect(screen.getByTestId('log-count').textContent).toBe('0');
    expect(screen.getByText('运行全部').closest('button')!.disabled).toBe(false);
  });

  it('runs one check from its play button; reset leaves only its own line; collapsing keeps results', async () => {
    const { clock, releaseAll } = heldClock();
    render(<Page shown clock={clock} />);
    fireEvent.click(screen.getByRole('button', { name: '运行 视频生成' }));
    await releaseAll();
    expect(screen.getByTestId('check-gen-2').getAttribute('data-status')).toBe('passed');
    expect(within(screen.getByTestId('check-gen-2')).getByText('0ms')).toBeTruthy();
    const suite = screen.getByRole('button', { name: /内容生成测试/ });
    expect(within(suite).getByText('✓1')).toBeTruthy();
    fireEvent.click(suite);
    expect(screen.queryByTestId('check-gen-2')).toBeNull();
    fireEvent.click(suite);
    expect(screen.getByTestId('check-gen-2').getAttribute('data-status')).toBe('passed');
    fireEvent.click(screen.getByRole('button', { name: '重置' }));
    expect(counter('通过')).toBe('0');
    fireEvent.click(screen.getByText('测试日志'));
    expect(screen.getByTestId('test-log').textContent).toBe('[10:00:00] 测试已重置');
  });

  it('shows the empty log text', () => {
    render(<Page shown clock={heldClock().clock} />);
    fireEvent.click(screen.getByText('测试日志'));
    expect(screen.getByText('暂无日志输出')).toBeTruthy();
  });
});
