// The model menus' lists, built once per change of the stored key configurations
// and shared by every node view.
import { useApiConfigStore } from '../../../generation/stores/apiConfigStore';
import type { ModelType } from '../../../generation/catalogs/modelRegistry';
import { unifiedAPIModelService, type ModelAvailability } from '../../../generation/registry/unifiedApiModelService';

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

type ListKind = Extract<ModelType, 'image' | 'video'>;

export function buildModelLists(type: ListKind): ModelLists {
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

const built = new Map<ListKind, { configs: object; lists: ModelLists }>();

/** The lists for these configurations: the same object for as long as they stay the same. */
export function modelListsFor(type: ListKind, configs: object): ModelLists {
  const last = built.get(type);
  if (last?.configs === configs) return last.lists;
  const lists = buildModelLists(type);
  built.set(type, { configs, lists });
  return lists;
}

export function useModelLists(type: ListKind): ModelLists {
  return useApiConfigStore((state) => modelListsFor(type, state.configs));
}
