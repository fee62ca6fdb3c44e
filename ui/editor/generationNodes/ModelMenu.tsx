// The model menu of the generation nodes: grouped by provider, unusable models marked.
import type { ModelLists } from './modelLists';

export interface ModelMenuProps {
  lists: ModelLists;
  value: string;
  onChange: (modelId: string) => void;
  testId?: string;
}

export function ModelMenu({ lists, value, onChange, testId = 'model-menu' }: ModelMenuProps) {
  return (
    <select
      data-testid={testId}
      value={value}
      onChange={(event) => onChange(event.target.value)}
      className="node-menu nodrag w-full rounded px-2 py-1 text-xs"
    >
      {lists.groups.map((group) => (
        <optgroup key={group.key} label={group.title}>
          {group.models.map((record) =>
            lists.noneAvailable ? (
              <option key={record.modelId} value={record.modelId}>
                {`${record.modelInfo.name} (请先配置API Key)`}
              </option>
            ) : (
              <option key={record.modelId} value={record.modelId} disabled={!record.isAvailable}>
                {record.isAvailable ? record.modelInfo.name : `${record.modelInfo.name} (未配置)`}
              </option>
            ),
          )}
        </optgroup>
      ))}
    </select>
  );
}
