import { useCallback, useState } from 'react';
import { useApiConfigStore } from '../../generation/stores/apiConfigStore';
import { useArkEndpointStore } from '../../generation/catalogs/arkEndpoint';
import { listProviderCatalog } from '../../generation/catalogs/providerCatalog';
import { askConfirmation } from '../../base/nativeDialogs';
import { ProviderCard } from './ProviderCard';
import { clearProvider, saveProvider, startingEntry, testProvider, type ProviderKeyDeps, type UnsavedEntry } from './providerKeyActions';
import { providerKeyDeps } from './providerKeyDeps';

type Filter = 'all' | 'image' | 'video';

const filters: ReadonlyArray<{ id: Filter; label: string }> = [
  { id: 'all', label: '全部' },
  { id: 'image', label: '图片生成' },
  { id: 'video', label: '视频生成' },
];

export const CLEAR_QUESTION = '确定要清除此配置吗？';

/**
 * The provider key view. What is typed lives only in this view until saved; stored
 * keys are never read back into a field, only shown as badges and status.
 */
export function EnhancedAPIConfig({ deps = providerKeyDeps }: { deps?: ProviderKeyDeps }) {
  const configs = useApiConfigStore((state) => state.configs);
  const hasValidConfig = useApiConfigStore((state) => state.hasValidConfig);
  const setProviderEnabled = useApiConfigStore((state) => state.setProviderEnabled);
  // Re-render when the endpoint changes: the doubao model list follows it.
  const arkImageEndpointId = useArkEndpointStore((state) => state.arkImageEndpointId);

  const [filter, setFilter] = useState<Filter>('all');
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(new Set());
  const [shown, setShown] = useState<ReadonlySet<string>>(new Set());
  const [unsaved, setUnsaved] = useState<Record<string, UnsavedEntry>>({});
  const [saving, setSaving] = useState<string | null>(null);
  const [testing, setTesting] = useState<string | null>(null);

  const providers = listProviderCatalog().filter(([, entry]) =>
    filter === 'all' ? true : filter === 'image' ? entry.features.imageGeneration : entry.features.videoGeneration,
  );

  const toggleIn = (set: ReadonlySet<string>, item: string) => {
    const next = new Set(set);
    if (!next.delete(item)) next.add(item);
    return next;
  };

  const edit = useCallback((id: string, field: keyof UnsavedEntry, value: string) => {
    setUnsaved((current) => {
      const entry = listProviderCatalog().find(([key]) => key === id)?.[1];
      const base = current[id] ?? (entry ? startingEntry(entry) : undefined);
      if (!base) return current;
      return { ...current, [id]: { ...base, [field]: value } };
    });
  }, []);

  const save = async (id: string) => {
    setSaving(id);
    try {
      await saveProvider(id, unsaved[id], deps);
    } catch {
      // Already logged and shown as a notice.
    } finally {
      setSaving((current) => (current === id ? null : current));
    }
  };

  const test = async (id: string) => {
    setTesting(id);
    try {
      await testProvider(id, unsaved[id], deps);
    } finally {
      setTesting((current) => (current === id ? null : current));
    }
  };

  const clear = async (id: string) => {
    if (!(await askConfirmation(CLEAR_QUESTION))) return;
    clearProvider(id, deps);
    setUnsaved(({ [id]: _dropped, ...rest }) => rest);
  };

  return (
    <div className="space-y-4" data-testid="enhanced-api-config">
      <div>
        <h3 className="text-lg font-semibold text-[var(--text-primary,#fff)]">API 配置</h3>
        <p className="text-sm text-[var(--text-tertiary,#B3B3B3)]">配置AI模型API密钥，支持ACCESS KEY/SECRET KEY手动输入</p>
      </div>
      <div className="flex gap-2" role="group" aria-label="筛选">
        {filters.map((item) => (
          <button
            key={item.id}
            type="button"
            aria-pressed={filter === item.id}
            onClick={() => setFilter(item.id)}
            className={
              'rounded-md px-3 py-1.5 text-sm ' +
              (filter === item.id ? 'bg-[#4B21FF] text-white' : 'bg-white/5 text-[var(--text-secondary,#E5E5E5)] hover:bg-white/10')
            }
          >
            {item.label}
          </button>
        ))}
      </div>
      <div className="space-y-3">
        {providers.map(([id, entry]) => (
          <ProviderCard
            key={id}
            id={id}
            entry={entry}
            record={configs[id]}
            configured={hasValidConfig(id)}
            expanded={expanded.has(id)}
            onToggleExpanded={() => setExpanded((set) => toggleIn(set, id))}
            onToggleEnabled={() => setProviderEnabled(id, !configs[id]?.enabled)}
            unsaved={unsaved[id]}
            storedEndpointId={arkImageEndpointId}
            onEdit={(field, value) => edit(id, field, value)}
            isShown={(field) => shown.has(`${id}-${field}`)}
            onToggleShown={(field) => setShown((set) => toggleIn(set, `${id}-${field}`))}
            saving={saving === id}
            testing={testing === id}
            onSave={() => void save(id)}
            onTest={() => void test(id)}
            onClear={() => void clear(id)}
          />
        ))}
      </div>
    </div>
  );
}
