import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CacheManager } from '../../storage/caches/cacheManager';
import { CacheDialog } from './CacheDialog';

const SIX = ['API缓存', '增强型缓存', '缩略图缓存', '智能缓存', 'LocalStorage缓存', 'SessionStorage缓存'];
const main = () => screen.getByTestId('cache-main-button') as HTMLButtonElement;

beforeEach(() => {
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  localStorage.clear();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('CacheDialog', () => {
  it('shows four cards; clearing takes two steps, then six chips and empty cards, gone after 3 s', async () => {
    CacheManager.getInstance().clearAllCaches();
    localStorage.setItem('node_templates', '[]');
    render(<CacheDialog isOpen onClose={() => undefined} />);
    expect(screen.getAllByTestId('cache-card')).toHaveLength(4);
    expect(main().textContent).toBe('清除所有缓存');
    vi.useFakeTimers();
    fireEvent.click(main());
    expect(screen.getByText('确认清除所有缓存？')).toBeTruthy();
    expect(main().textContent).toBe('确认清除');
    await act(async () => fireEvent.click(main()));
    expect(screen.getByText('清除成功')).toBeTruthy();
    expect(screen.getByText('成功清除 6 个缓存')).toBeTruthy();
    expect(screen.getAllByTestId('cache-chip').map((chip) => chip.textContent)).toEqual(SIX);
    expect(screen.getAllByTestId('cache-card-count').map((count) => count.textContent)).toEqual(['0', '0', '0', '0']);
    expect(localStorage.getItem('node_templates')).toBe('[]');
    act(() => vi.advanceTimersByTime(3_000));
    expect(screen.queryByTestId('cache-result')).toBeNull();
  });

  it('"取消" clears nothing, and the next press asks again', () => {
    const clear = vi.spyOn(CacheManager.prototype, 'clearAllCaches');
    render(<CacheDialog isOpen onClose={() => undefined} />);
    fireEvent.click(main());
    fireEvent.click(screen.getByRole('button', { name: '取消' }));
    expect(screen.queryByTestId('cache-confirm')).toBeNull();
    expect(main().textContent).toBe('清除所有缓存');
    fireEvent.click(main());
    expect(screen.getByTestId('cache-confirm')).toBeTruthy();
    expect(clear).not.toHaveBeenCalled();
  });

  it('shows three cards when one statistics call fails and sums their entries', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(CacheManager.prototype, 'getAllCacheStats').mockReturnValue([
      { name: 'API缓存', size: 2, itemCount: 2, description: '' },
      { name: '增强型缓存', size: 2, itemCount: 2, description: '' },
      { name: '智能缓存', size: 2048, itemCount: 5, description: '' },
    ]);
    render(<CacheDialog isOpen onClose={() => undefined} />);
    expect(screen.getAllByTestId('cache-card')).toHaveLength(3);
    expect(screen.getByText('2 KB')).toBeTruthy();
    expect(screen.getByTestId('cache-total').textContent).toBe('共 9 个缓存条目');
  });

  it.each([
    [{ success: false, clearedCaches: [], errors: ['a 失败', 'b 失败'], timestamp: 0 }, '清除失败', '清除失败: a 失败, b 失败'],
    [new Error('boom'), '清除失败', '清除过程中发生错误: Error: boom'],
  ])('reports a failed clearing', async (answer, title, message) => {
    vi.spyOn(CacheManager.prototype, 'clearAllCaches').mockImplementation(() => {
      if (answer instanceof Error) throw answer;
      return answer;
    });
    render(<CacheDialog isOpen onClose={() => undefined} />);
    fireEvent.click(main());
    await act(async () => fireEvent.click(within(screen.getByTestId('cache-confirm')).getByRole('button', { name: '确认清除' })));
    expect(screen.getAllByText(title).length).toBeGreaterThan(0);
    expect(screen.getByText(message)).toBeTruthy();
    expect(screen.queryByTestId('cache-chip')).toBeNull();
  });

  it('renders nothing while closed', () => {
    render(<CacheDialog isOpen={false} onClose={() => undefined} />);
    expect(screen.queryByTestId('cache-dialog')).toBeNull();
  });
});
