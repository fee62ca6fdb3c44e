// The searchable node library: all definitions by category, favourites,
// recent uses, templates and recommendations. A click on an entry adds its node.
import { ChevronDown, ChevronRight, Search } from 'lucide-react';
import { useMemo, useState } from 'react';
import { nodeDefinitions, type NodeCategory, type NodeDefinition } from './nodeDefinitions';
import { LibraryEntry } from './LibraryEntry';
import { HISTORY_SHOWN, RECOMMENDATIONS_SHOWN, definitionsForTab, groupByCategory } from './libraryLists';
import {
  ACTIVE_TAB_COLOUR,
  FOOTER_HINT,
  FOOTER_TITLE,
  LIBRARY_TITLE,
  NO_MATCH,
  NO_MATCH_HINT,
  NO_RECOMMENDATION,
  NO_RECOMMENDATION_HINT,
  NO_TEMPLATE,
  NO_TEMPLATE_HINT,
  RECOMMEND_TITLE,
  SEARCH_PLACEHOLDER,
  categoryLabels,
  libraryTabs,
  type LibraryTab,
} from './libraryTexts';
import type { NodeTemplate } from './libraryTypes';
import { NodeLibraryService } from './NodeLibraryService';
import { TemplateCard } from './TemplateCard';

export const DEFAULT_PANEL_WIDTH = 360;

export interface NodeLibraryPanelProps {
  onAddNode(definition: NodeDefinition): void;
  onAddTemplate?(template: NodeTemplate): void;
  width?: number;
  /** The library's records; the page's one instance by default. */
  service?: NodeLibraryService;
}

function EmptyNote({ title, hint }: { title: string; hint: string }) {
  return (
    <div className="py-10 text-center text-sm text-[#A1A1AA]">
      <p className="text-[#FAFAFA]">{title}</p>
      <p className="mt-1 text-xs">{hint}</p>
    </div>
  );
}

export function NodeLibraryPanel({ onAddNode, onAddTemplate, width = DEFAULT_PANEL_WIDTH, service = NodeLibraryService.getInstance() }: NodeLibraryPanelProps) {
  const [tab, setTab] = useState<LibraryTab>('all');
  const [search, setSearch] = useState('');
  const [folded, setFolded] = useState<ReadonlySet<NodeCategory>>(new Set());
  const [favoriteIds, setFavoriteIds] = useState(() => service.getFavorites().map((favorite) => favorite.nodeId));
  const [historyIds, setHistoryIds] = useState(() => service.getHistory(HISTORY_SHOWN).map((use) => use.nodeId));
  const [templates] = useState(() => service.getAllTemplates());

  const list = useMemo(() => definitionsForTab(nodeDefinitions, tab, favoriteIds, historyIds, search), [tab, favoriteIds, historyIds, search]);

  const addNode = (definition: NodeDefinition) => {
    service.addToHistory(definition.id);
    setHistoryIds(service.getHistory(HISTORY_SHOWN).map((use) => use.nodeId));
    onAddNode(definition);
  };
  const toggleFavorite = (definition: NodeDefinition) => {
    if (service.isFavorite(definition.id)) service.removeFavorite(definition.id);
    else service.addFavorite(definition.id);
    setFavoriteIds(service.getFavorites().map((favorite) => favorite.nodeId));
  };
  const toggleGroup = (category: NodeCategory) =>
    setFolded((current) => {
      const next = new Set(current);
      if (!next.delete(category)) next.add(category);
      return next;
    });

  const entry = (definition: NodeDefinition) => (
    <LibraryEntry
      key={definition.id}
      definition={definition}
      usage={service.getUsageStats(definition.id)?.totalUsage ?? 0}
      favorite={favoriteIds.includes(definition.id)}
      onAdd={addNode}
      onToggleFavorite={toggleFavorite}
    />
  );

  const body = () => {
    if (tab === 'templates') {
      if (templates.length === 0) return <EmptyNote title={NO_TEMPLATE} hint={NO_TEMPLATE_HINT} />;
      return templates.map((template) => <TemplateCard key={template.id} template={template} onClick={() => onAddTemplate?.(template)} />);
    }
    if (tab === 'recommended') {
      if (list.length === 0) return <EmptyNote title={NO_RECOMMENDATION} hint={NO_RECOMMENDATION_HINT} />;
      return (
        <>
          <h3 className="text-xs font-medium text-[#A1A1AA]">{RECOMMEND_TITLE}</h3>
          {list.slice(0, RECOMMENDATIONS_SHOWN).map(entry)}
        </>
      );
    }
    if (list.length === 0) return <EmptyNote title={NO_MATCH} hint={NO_MATCH_HINT} />;
    return groupByCategory(list).map(({ category, entries }) => (
      <section key={category} data-testid={`library-group-${category}`} className="space-y-2">
        <button type="button" onClick={() => toggleGroup(category)} className="flex w-full items-center gap-1 text-xs font-medium text-[#A1A1AA] hover:text-[#FAFAFA]">
          {folded.has(category) ? <ChevronRight size={12} /> : <ChevronDown size={12} />}
          <span>{categoryLabels[category]}</span>
          <span>{`(${entries.length})`}</span>
        </button>
        {!folded.has(category) && entries.map(entry)}
      </section>
    ));
  };

  return (
    <div data-testid="node-library-panel" className="flex h-full flex-col bg-[#1A1A1D] text-[#FAFAFA]" style={{ width }}>
      <div className="border-b border-white/10 p-3">
        <h2 className="mb-2 text-sm font-semibold">{LIBRARY_TITLE}</h2>
        <div role="tablist" className="mb-2 flex gap-1">
          {libraryTabs.map(({ id, label }) => (
            <button
              key={id}
              type="button"
              role="tab"
              aria-selected={tab === id}
              onClick={() => setTab(id)}
              className="flex-1 rounded px-1 py-1 text-xs"
              style={tab === id ? { background: ACTIVE_TAB_COLOUR, color: '#FFFFFF' } : { color: '#A1A1AA' }}
            >
              {label}
            </button>
          ))}
        </div>
        <label className="flex items-center gap-2 rounded border border-white/10 bg-black/30 px-2 py-1">
          <Search size={12} className="text-[#A1A1AA]" />
          <input
            value={search}
            onChange={(event) => setSearch(event.target.value)}
            placeholder={SEARCH_PLACEHOLDER}
            className="w-full bg-transparent text-xs outline-none"
          />
        </label>
      </div>
      <div className="flex-1 space-y-3 overflow-y-auto p-3">{body()}</div>
      <footer className="border-t border-white/10 p-3 text-xs text-[#A1A1AA]">
        <p className="font-medium text-[#FAFAFA]">{FOOTER_TITLE}</p>
        <p>{FOOTER_HINT}</p>
      </footer>
    </div>
  );
}
