import { isValidLlmConfig, useLlmConfigStore } from '../../generation/llm/llmConfigStore';
import type { LlmProviderId, LlmTestResult } from '../../generation/llm/types';
import {
  ACTIVATE,
  CLEAR,
  STATUS_CONNECTED,
  STATUS_CONNECTING,
  STATUS_NONE,
  TEST,
  TESTING,
  TEST_FAILED,
  TEST_OK,
  errorText,
  responseTime,
} from './llmConfigTexts';

const DOT: Record<string, string> = {
  connected: 'bg-green-500',
  connecting: 'bg-yellow-400 animate-pulse',
  error: 'bg-red-500',
};

function StatusLine({ provider }: { provider: LlmProviderId }) {
  const status = useLlmConfigStore((s) => s.connectionStatuses[provider]);
  let label = STATUS_NONE;
  if (status?.status === 'connected') label = STATUS_CONNECTED(status.latency);
  else if (status?.status === 'connecting') label = STATUS_CONNECTING;
  else if (status?.status === 'error') label = errorText(status.error ?? '');
  return (
    <div className="flex items-center gap-2 text-sm text-[var(--text-secondary,#E5E5E5)]" data-testid="llm-status" data-status={status?.status ?? 'disconnected'}>
      <span className={`h-2.5 w-2.5 rounded-full ${DOT[status?.status ?? ''] ?? 'bg-gray-500'}`} aria-hidden />
      <span>{label}</span>
    </div>
  );
}

function TestResultBox({ result }: { result: LlmTestResult }) {
  return (
    <div
      data-testid="llm-test-result"
      className={`rounded-md border p-3 text-sm ${result.success ? 'border-green-500/40 bg-green-500/10 text-green-300' : 'border-red-500/40 bg-red-500/10 text-red-300'}`}
    >
      <div className="font-medium">
        {result.success ? '✓' : '✗'} {result.success ? TEST_OK : TEST_FAILED}
      </div>
      {result.success && result.latency !== undefined && <div className="text-xs">{responseTime(result.latency)}</div>}
      {!result.success && result.error && <div className="text-xs">{errorText(result.error)}</div>}
    </div>
  );
}

const buttonClass = 'rounded-md px-4 py-2 text-sm font-medium disabled:cursor-not-allowed disabled:opacity-50';

/** Status, last test result and the test, activate and clear buttons of the selected provider. */
export function LlmConnectionPanel({ provider, result, onCleared, onTest }: {
  provider: LlmProviderId;
  result: LlmTestResult | null;
  onCleared: () => void;
  /** Runs the test and shows its result, unless the page moved on meanwhile. */
  onTest: () => void;
}) {
  const valid = useLlmConfigStore((s) => isValidLlmConfig(provider, s.providers[provider]));
  const testing = useLlmConfigStore((s) => s.connectionStatuses[provider]?.status === 'connecting');
  const setActiveProvider = useLlmConfigStore((s) => s.setActiveProvider);
  const clearProviderConfig = useLlmConfigStore((s) => s.clearProviderConfig);

  return (
    <div className="space-y-3">
      <StatusLine provider={provider} />
      {result && <TestResultBox result={result} />}
      <div className="flex flex-wrap gap-2">
        <button type="button" className={`${buttonClass} bg-blue-600 text-white hover:bg-blue-500`} disabled={testing || !valid} onClick={onTest}>
          {testing ? (
            <>
              <span className="mr-1 inline-block animate-spin">⟳</span>
              {TESTING}
            </>
          ) : (
            TEST
          )}
        </button>
        <button
          type="button"
          className={`${buttonClass} bg-green-600 text-white hover:bg-green-500`}
          disabled={!valid}
          onClick={() => setActiveProvider(provider, useLlmConfigStore.getState().providers[provider]?.model)}
        >
          {ACTIVATE}
        </button>
        <button
          type="button"
          className={`${buttonClass} border border-[var(--border,#38383A)] text-[var(--text-secondary,#E5E5E5)] hover:bg-white/10`}
          onClick={() => {
            clearProviderConfig(provider);
            onCleared();
          }}
        >
          {CLEAR}
        </button>
      </div>
    </div>
  );
}
