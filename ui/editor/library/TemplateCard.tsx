// One workflow template: name, preset badge, description and its first tags.
import type { NodeTemplate } from './libraryTypes';
import { ENTRY_BACKGROUND, PRESET_BADGE } from './libraryTexts';

const TAGS_SHOWN = 3;

export function TemplateCard({ template, onClick }: { template: NodeTemplate; onClick(): void }) {
  const extraTags = template.tags.length - TAGS_SHOWN;
  return (
    <div
      role="button"
      tabIndex={0}
      data-testid={`template-${template.id}`}
      onClick={onClick}
      onKeyDown={(event) => {
        if (event.key === 'Enter') onClick();
      }}
      className="cursor-pointer rounded-lg border border-white/10 px-3 py-2 hover:brightness-125"
      style={{ background: ENTRY_BACKGROUND }}
    >
      <div className="flex items-center gap-2">
        <span className="truncate text-sm font-medium text-[#FAFAFA]">{template.name}</span>
        {template.isPreset && <span className="rounded bg-[#007AFF]/20 px-1.5 text-[10px] text-[#60A5FA]">{PRESET_BADGE}</span>}
      </div>
      <p className="mt-0.5 text-xs text-[#A1A1AA]">{template.description}</p>
      <div className="mt-1 flex flex-wrap gap-1 text-[10px] text-[#A1A1AA]">
        {template.tags.slice(0, TAGS_SHOWN).map((tag, index) => (
          <span key={`${index}-${tag}`} className="rounded bg-white/10 px-1.5">{tag}</span>
        ))}
        {extraTags > 0 && <span>{`+${extraTags}`}</span>}
      </div>
    </div>
  );
}
