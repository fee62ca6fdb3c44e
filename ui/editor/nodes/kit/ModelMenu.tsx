// The model menu of the generation nodes: grouped by provider, unusable models marked.
import { ThemedSelect, type MenuEntry } from '../../../base/widgets/ThemedSelect';
import type { ModelLists } from './modelLists';

export interface ModelMenuProps {
  lists: ModelLists;
  value: string;
  onChange: (modelId: string) => void;
  testId?: string;
}

// Every node of a kind shows the same lists: their entries are built once per lists.
const entriesByLists = new WeakMap<ModelLists, readonly MenuEntry[]>();

export function modelMenuEntries(lists: ModelLists): readonly MenuEntry[] {
  let entries = entriesByLists.get(lists);
  if (!entries) {
    entries = lists.groups.map((group) => ({
      group: group.title,
      choices: group.models.map((record) =>
        lists.noneAvailable
          ? { value: record.modelId, label: `${record.modelInfo.name} (请先配置API Key)` }
          : {
              value: record.modelId,
              label: record.isAvailable ? record.modelInfo.name : `${record.modelInfo.name} (未配置)`,
              disabled: !record.isAvailable,
            },
      ),
    }));
    entriesByLists.set(lists, entries);
  }
  return entries;
}

export function ModelMenu({ lists, value, onChange, testId = 'model-menu' }: ModelMenuProps) {
  return (
    <ThemedSelect
      lazy
      data-testid={testId}
      value={value}
      entries={modelMenuEntries(lists)}
      onChoose={onChange}
      className="nodrag w-full rounded px-2 py-1 text-xs"
    />
  );
}
