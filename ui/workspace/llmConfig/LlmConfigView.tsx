import { useEffect, useRef, useState } from 'react';
import { isValidLlmConfig, useLlmConfigStore } from '../../generation/llm/llmConfigStore';
import { LLM_PROVIDER_IDS, type LlmProviderId, type LlmTestResult } from '../../generation/llm/types';
import { LlmConnectionPanel } from './LlmConnectionPanel';
import { LlmProviderForm } from './LlmProviderForm';
import { CHOOSE_PROVIDER, HELP_STEPS, HELP_TITLE, INTRO, TITLE } from './llmConfigTexts';
import { ProviderCards } from './ProviderCards';

const panelClass = 'rounded-lg border border-[var(--border,#38383A)] bg-[var(--surface-elevated,#2C2C2E)]/40 p-4';

/** The first provider whose settings are valid, or null. */
function useFirstConfigured(): LlmProviderId | null {
  return useLlmConfigStore((s) => LLM_PROVIDER_IDS.find((id) => isValidLlmConfig(id, s.providers[id])) ?? null);
}

/** The language-model settings page: provider cards, the selected provider's form, its test and activation. */
export function LlmConfigView() {
  const activeProvider = useLlmConfigStore((s) => s.activeProvider);
  const firstConfigured = useFirstConfigured();
  const [selected, setSelected] = useState<LlmProviderId | null>(() => activeProvider ?? firstConfigured);
  const [result, setResult] = useState<LlmTestResult | null>(null);
  // Counts selections and edits, so a test answer that arrives after either is not shown.
  const shownFor = useRef(0);
  const hideResult = () => {
    shownFor.current += 1;
    setResult(null);
  };

  useEffect(() => {
    if (activeProvider) setSelected(activeProvider);
  }, [activeProvider]);

  useEffect(() => {
    if (selected === null && firstConfigured) setSelected(firstConfigured);
  }, [selected, firstConfigured]);

  const select = (id: LlmProviderId) => {
    setSelected(id);
    hideResult();
  };

  const runTest = async (provider: LlmProviderId) => {
    hideResult();
    const attempt = shownFor.current;
    const answer = await useLlmConfigStore.getState().testConnection(provider);
    if (shownFor.current === attempt) setResult(answer);
  };

  return (
    <div className="h-full overflow-y-auto px-6 py-5" data-testid="llm-config-view">
      <header className="mb-5">
        <h2 className="text-lg font-semibold text-[var(--text-primary,#fff)]">{TITLE}</h2>
        <p className="mt-1 text-sm text-[var(--text-tertiary,#B3B3B3)]">{INTRO}</p>
      </header>

      <section className="mb-6">
        <h3 className="mb-3 text-sm font-semibold text-[var(--text-primary,#fff)]">{CHOOSE_PROVIDER}</h3>
        <ProviderCards selected={selected} onSelect={select} />
      </section>

      {selected && (
        <section className={`${panelClass} mb-6 space-y-5`} data-testid="llm-provider-form" data-provider={selected}>
          <LlmProviderForm key={selected} provider={selected} onEdited={hideResult} />
          <LlmConnectionPanel provider={selected} result={result} onCleared={hideResult} onTest={() => void runTest(selected)} />
        </section>
      )}

      <section className={panelClass}>
        <h3 className="mb-3 text-sm font-semibold text-[var(--text-primary,#fff)]">{HELP_TITLE}</h3>
        <dl className="space-y-2 text-sm">
          {HELP_STEPS.map(([step, text]) => (
            <div key={step}>
              <dt className="font-medium text-[var(--text-secondary,#E5E5E5)]">{step}</dt>
              <dd className="text-[var(--text-tertiary,#B3B3B3)]">{text}</dd>
            </div>
          ))}
        </dl>
      </section>
    </div>
  );
}
