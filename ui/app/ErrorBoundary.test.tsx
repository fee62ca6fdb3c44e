import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ErrorBoundary } from './ErrorBoundary';

function Thrower({ error }: { error: unknown }): never {
  throw error;
}

afterEach(cleanup);

describe('ErrorBoundary', () => {
  it.each([
    ['an error with a message', new Error('画布坏了'), '画布坏了'],
    ['an error without a message', new Error(''), '未知错误'],
    ['a thrown non-error', { code: 1 }, '未知错误'],
  ])('shows the card for %s', (_name, error, shown) => {
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    render(
      <ErrorBoundary>
        <p>content</p>
        <Thrower error={error} />
      </ErrorBoundary>,
    );
    expect(screen.queryByText('content')).toBeNull();
    expect(screen.getByText('应用出现错误')).toBeTruthy();
    expect(screen.getByTestId('error-message').textContent).toBe(shown);
    expect(screen.getByText('详细信息')).toBeTruthy();
    expect(consoleError.mock.calls.some((call) => call[0] === 'Uncaught error:' && call[1] === error)).toBe(true);
  });

  it('reloads the page from its button', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const reload = vi.fn();
    vi.stubGlobal('location', { ...window.location, reload });
    try {
      render(
        <ErrorBoundary>
          <Thrower error={new Error('x')} />
        </ErrorBoundary>,
      );
      fireEvent.click(screen.getByText('重新加载'));
      expect(reload).toHaveBeenCalledTimes(1);
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it('shows its children while nothing fails', () => {
    render(
      <ErrorBoundary>
        <p>fine</p>
      </ErrorBoundary>,
    );
    expect(screen.getByText('fine')).toBeTruthy();
  });
});
