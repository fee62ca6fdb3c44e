import { Component, type ErrorInfo, type ReactNode } from 'react';
import { AlertTriangle, RefreshCw } from 'lucide-react';
import { errorText } from '../base/plainObject';

interface ErrorBoundaryProps {
  children?: ReactNode;
}

interface ErrorBoundaryState {
  hasError: boolean;
  error: Error | null;
  errorInfo: ErrorInfo | null;
}

/** Replaces the whole interface by an error card when drawing fails. */
export class ErrorBoundary extends Component<ErrorBoundaryProps, ErrorBoundaryState> {
  state: ErrorBoundaryState = { hasError: false, error: null, errorInfo: null };

  static getDerivedStateFromError(error: unknown): Partial<ErrorBoundaryState> {
    return { hasError: true, error: error instanceof Error ? error : (error as Error) };
  }

  componentDidCatch(error: unknown, errorInfo: ErrorInfo): void {
    console.error('Uncaught error:', error, errorInfo);
    this.setState({ errorInfo });
  }

  private reload = (): void => {
    window.location.reload();
  };

  render(): ReactNode {
    if (!this.state.hasError) return this.props.children;
    const { error, errorInfo } = this.state;
    const messageText = errorText(error, '未知错误');
    return (
      <div className="fixed inset-0 z-[9999] flex items-center justify-center bg-black/90 p-4" role="alert" data-testid="error-card">
        <div className="w-full max-w-md rounded-xl border border-[#3A3A42] bg-[#1A1A1D] p-6 shadow-2xl">
          <div className="mb-4 flex items-center gap-3">
            <AlertTriangle className="h-6 w-6 text-red-500" aria-hidden />
            <h2 className="text-lg font-semibold text-white">应用出现错误</h2>
          </div>
          <p className="mb-3 text-sm text-gray-300">很抱歉，应用遇到了一个错误。以下是错误信息：</p>
          <div className="mb-4 max-h-40 overflow-auto rounded-lg border border-[#4A4A4E] bg-[#252528] p-3">
            <p className="break-words font-mono text-sm text-red-400" data-testid="error-message">
              {messageText}
            </p>
            {errorInfo && (
              <details className="mt-2 text-xs text-gray-400">
                <summary className="cursor-pointer">详细信息</summary>
                <pre className="mt-2 whitespace-pre-wrap">{errorInfo.componentStack}</pre>
              </details>
            )}
          </div>
          <button
            type="button"
            onClick={this.reload}
            className="flex w-full items-center justify-center gap-2 rounded-lg bg-[#6610F2] px-4 py-2 text-white transition-colors hover:bg-[#7C3AED]"
          >
            <RefreshCw className="h-4 w-4" aria-hidden />
            重新加载
          </button>
        </div>
      </div>
    );
  }
}
