// One node definition in the library: name, use count, description and star.
import { Star } from 'lucide-react';
import type { NodeDefinition } from './nodeDefinitions';
import { ENTRY_BACKGROUND } from './libraryTexts';

export interface LibraryEntryProps {
  definition: NodeDefinition;
  usage: number;
  favorite: boolean;
  onAdd(definition: NodeDefinition): void;
  onToggleFavorite(definition: NodeDefinition): void;
}

export function LibraryEntry({ definition, usage, favorite, onAdd, onToggleFavorite }: LibraryEntryProps) {
  return (
    <div
      data-testid={`library-entry-${definition.id}`}
      className="flex min-h-12 items-start rounded-lg border hover:brightness-125"
      style={{ background: ENTRY_BACKGROUND, borderColor: `${definition.color}40` }}
    >
      <button type="button" onClick={() => onAdd(definition)} className="flex min-w-0 flex-1 items-start gap-2 px-3 py-2 text-left">
        <span className="text-base leading-5" aria-hidden>{definition.icon}</span>
        <span className="min-w-0 flex-1">
          <span className="flex items-center gap-2">
            <span className="truncate text-sm font-medium text-[#FAFAFA]">{definition.name}</span>
            {usage > 0 && (
              <span data-testid="usage-badge" className="rounded bg-white/10 px-1.5 text-[10px] text-[#A1A1AA]">
                {`${usage}x`}
              </span>
            )}
          </span>
          <span className="mt-0.5 line-clamp-2 block text-xs text-[#A1A1AA]">{definition.description}</span>
        </span>
      </button>
      <button
        type="button"
        aria-label={favorite ? '取消收藏' : '收藏'}
        aria-pressed={favorite}
        data-testid="favorite-toggle"
        onClick={() => onToggleFavorite(definition)}
        className="m-2 rounded p-1 text-[#A1A1AA] hover:bg-white/10"
      >
        <Star size={14} fill={favorite ? '#F59E0B' : 'none'} color={favorite ? '#F59E0B' : 'currentColor'} />
      </button>
    </div>
  );
}
