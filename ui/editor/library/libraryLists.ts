// Which definitions a tab of the library shows, and how they group.
import type { NodeCategory, NodeDefinition } from './nodeDefinitions';
import type { LibraryTab } from './libraryTexts';

export const HISTORY_SHOWN = 20;
export const RECOMMENDATIONS_SHOWN = 10;

/** The definitions of a list tab, in catalogue order (history: most recent use first), narrowed by the search. */
export function definitionsForTab(
  definitions: readonly NodeDefinition[],
  tab: LibraryTab,
  favoriteIds: readonly string[],
  historyIds: readonly string[],
  search: string,
): NodeDefinition[] {
  let list: NodeDefinition[] = [...definitions];
  if (tab === 'favorites') list = list.filter((definition) => favoriteIds.includes(definition.id));
  if (tab === 'history') {
    const order = [...new Set(historyIds)];
    list = order.flatMap((id) => list.filter((definition) => definition.id === id));
  }
  const query = search.trim().toLowerCase();
  if (query) {
    list = list.filter((definition) =>
      [definition.name, definition.description, definition.id].some((text) => text.toLowerCase().includes(query)),
    );
  }
  return list;
}

/** Groups by category, in order of first appearance. */
export function groupByCategory(list: readonly NodeDefinition[]): Array<{ category: NodeCategory; entries: NodeDefinition[] }> {
  const groups = new Map<NodeCategory, NodeDefinition[]>();
  for (const definition of list) {
    const entries = groups.get(definition.category) ?? [];
    entries.push(definition);
    groups.set(definition.category, entries);
  }
  return [...groups].map(([category, entries]) => ({ category, entries }));
}

export const MIN_SIDEBAR_WIDTH = 200;
export const MAX_SIDEBAR_WIDTH = 500;
export const FIRST_SIDEBAR_WIDTH = 320;

/** The sidebar width after a drag from `startWidth` by `travel` pixels. */
export function draggedWidth(startWidth: number, travel: number): number {
  return Math.min(MAX_SIDEBAR_WIDTH, Math.max(MIN_SIDEBAR_WIDTH, startWidth + travel));
}
