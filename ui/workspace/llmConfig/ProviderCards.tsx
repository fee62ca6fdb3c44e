import { LLM_PROVIDER_CARDS } from '../../generation/llm/llmProviderCards';
import { isValidLlmConfig, useLlmConfigStore } from '../../generation/llm/llmConfigStore';
import type { LlmProviderId } from '../../generation/llm/types';
import { BADGE_ACTIVE, BADGE_CONFIGURED, BADGE_CONNECTED, SELECTED_MARK } from './llmConfigTexts';

const SELECTED_BORDER = '#3B82F6';

function Badge({ children, className }: { children: string; className: string }) {
  return <span className={`rounded px-1.5 py-0.5 text-[10px] font-medium ${className}`}>{children}</span>;
}

function ProviderCardButton({ id, selected, onSelect }: { id: LlmProviderId; selected: boolean; onSelect: () => void }) {
  const card = LLM_PROVIDER_CARDS.find((entry) => entry.id === id)!;
  const configured = useLlmConfigStore((s) => isValidLlmConfig(id, s.providers[id]));
  const connected = useLlmConfigStore((s) => s.connectionStatuses[id]?.status === 'connected');
  const active = useLlmConfigStore((s) => s.activeProvider === id);
  return (
    <button
      type="button"
      data-provider={id}
      aria-pressed={selected}
      onClick={onSelect}
      className={`relative flex items-start gap-3 rounded-lg border p-3 text-left transition-colors ${
        selected ? 'bg-blue-500/10' : 'border-[var(--border,#38383A)] hover:bg-white/5'
      } ${connected ? 'ring-2 ring-green-500/60' : ''}`}
      style={selected ? { borderColor: SELECTED_BORDER } : undefined}
    >
      <span className="flex h-10 w-10 shrink-0 items-center justify-center rounded-lg text-xl" style={{ backgroundColor: card.color + '20' }} aria-hidden>
        {card.icon}
      </span>
      <span className="min-w-0 flex-1">
        <span className="flex flex-wrap items-center gap-1.5">
          <span className="text-sm font-medium text-[var(--text-primary,#fff)]">{card.name}</span>
          {configured && <Badge className="bg-blue-500/20 text-blue-300">{BADGE_CONFIGURED}</Badge>}
          {connected && <Badge className="bg-green-500/20 text-green-300">{BADGE_CONNECTED}</Badge>}
          {active && <Badge className="bg-purple-500/20 text-purple-300">{BADGE_ACTIVE}</Badge>}
        </span>
        <span className="mt-0.5 block text-xs text-[var(--text-tertiary,#B3B3B3)]">{card.description}</span>
      </span>
      {selected && (
        <span className="absolute right-2 top-2 text-sm font-bold" style={{ color: SELECTED_BORDER }}>
          {SELECTED_MARK}
        </span>
      )}
    </button>
  );
}

export function ProviderCards({ selected, onSelect }: { selected: LlmProviderId | null; onSelect: (id: LlmProviderId) => void }) {
  return (
    <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
      {LLM_PROVIDER_CARDS.map((card) => (
        <ProviderCardButton key={card.id} id={card.id} selected={selected === card.id} onSelect={() => onSelect(card.id)} />
      ))}
    </div>
  );
}
