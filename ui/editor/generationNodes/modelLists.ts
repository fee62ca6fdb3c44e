// The model menus' lists, rebuilt only when the stored key configurations change.
import { useMemo } from 'react';
import { useApiConfigStore } from '../../generation/stores/apiConfigStore';
import type { ModelType } from '../../generation/catalogs/modelRegistry';
import { unifiedAPIModelService, type ModelAvailability } from '../../generation/registry/unifiedApiModelService';

export interface ModelGroup {
  key: string;
  title: string;
  models: ModelAvailability[];
}

export interface ModelLists {
  all: ModelAvailability[];
  available: ModelAvailability[];
  groups: ModelGroup[];
  /** True when no model of the kind can run with the stored keys. */
  noneAvailable: boolean;
}

export function buildModelLists(type: Extract<ModelType, 'image' | 'video'>): ModelLists {
  const all = unifiedAPIModelService.getModelsByType(type);
  const available = all.filter((record) => record.isAvailable);
  if (available.length === 0) {
    const title = type === 'image' ? '图片模型 (请先配置API)' : '视频模型 (请先配置API)';
    return { all, available, groups: [{ key: 'all', title, models: all }], noneAvailable: true };
  }
  const byProvider = new Map<string, ModelAvailability[]>();
  for (const record of all) {
    const list = byProvider.get(record.provider) ?? [];
    list.push(record);
    byProvider.set(record.provider, list);
  }
  const groups = [...byProvider].map(([provider, models]) => ({
    key: provider,
    title: unifiedAPIModelService.getProviderInfo(provider)?.name ?? provider,
    models,
  }));
  return { all, available, groups, noneAvailable: false };
}

export function useModelLists(type: 'image' | 'video'): ModelLists {
  const configs = useApiConfigStore((state) => state.configs);
  // The lists are read from the key store inside; a change of its configurations rebuilds them.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  return useMemo(() => buildModelLists(type), [type, configs]);
}
