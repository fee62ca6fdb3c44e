import { describe, expect, it, vi } from 'vitest';
import { Logger } from '../../base/logger';
import { LOAD_FAILED, NodeLibraryService } from './NodeLibraryService';
import { libraryStorageKeys as keys } from './libraryTypes';

function memoryStorage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  return {
    items,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
    removeItem: (key: string) => void items.delete(key),
  } as unknown as Storage & { items: Map<string, string> };
}

function makeService(initial: Record<string, string> = {}) {
  let clock = 1000;
  const storage = memoryStorage(initial);
  const service = new NodeLibraryService({ backing: () => storage, now: () => ++clock });
  return { service, storage, stored: (key: string) => JSON.parse(storage.items.get(key) ?? 'null') };
}

describe('NodeLibraryService', () => {
  it('counts uses, keeps the newest first and counts a favourite', () => {
    const { service } = makeService();
    service.addFavorite('imageGen');
    service.addToHistory('imageGen');
    service.addToHistory('prompt', 'wf-1');
    service.addToHistory('imageGen');
    expect(service.getHistory().map((use) => use.nodeId)).toEqual(['imageGen', 'prompt', 'imageGen']);
    expect(service.getHistory(1)).toHaveLength(1);
    expect(service.getHistory()[1].workflowId).toBe('wf-1');
    expect('workflowId' in service.getHistory()[0]).toBe(false);
    expect(service.getUsageStats('imageGen')).toMatchObject({ totalUsage: 2, successRate: 1 });
    expect(service.getUsageStats('videoGen')).toBeUndefined();
    expect(service.getFavorites()[0].usageCount).toBe(2);
  });

  it('keeps only the newest 50 uses in storage after 60', () => {
    const { service, stored } = makeService();
    for (let use = 0; use < 60; use += 1) service.addToHistory(`type-${use}`);
    const history = stored(keys.history);
    expect(history).toHaveLength(50);
    expect(history[0].nodeId).toBe('type-59');
    expect(history[49].nodeId).toBe('type-10');
  });

  it('adds and removes favourites once, sorted by last use, and logs each change', () => {
    const info = vi.spyOn(Logger, 'info').mockImplementation(() => {});
    const { service } = makeService();
    expect(service.addFavorite('prompt')).toBe(true);
    expect(service.addFavorite('prompt')).toBe(false);
    service.addFavorite('output');
    service.addToHistory('prompt');
    expect(service.getFavorites().map((favorite) => favorite.nodeId)).toEqual(['prompt', 'output']);
    expect(service.removeFavorite('prompt')).toBe(true);
    expect(service.removeFavorite('prompt')).toBe(false);
    expect(service.isFavorite('prompt')).toBe(false);
    expect(info.mock.calls.map(([text]) => text)).toEqual(['节点 prompt 已添加到收藏', '节点 output 已添加到收藏', '节点 prompt 已从收藏移除']);
  });

  it('favourites survive a new instance; presets are never stored and always present', () => {
    const first = makeService();
    first.service.addFavorite('videoGen');
    const again = new NodeLibraryService({ backing: () => first.storage });
    expect(again.isFavorite('videoGen')).toBe(true);
    expect(first.stored(keys.templates)).toEqual([]);
    expect(again.getAllTemplates().map((template) => template.id)).toEqual(['basic-text-to-image', 'image-to-video', 'api-controlled-generation']);
  });

  it('a damaged key is skipped alone; the others are read', () => {
    const warn = vi.spyOn(Logger, 'warn').mockImplementation(() => {});
    const { service } = makeService({
      [keys.favorites]: JSON.stringify([{ nodeId: 'prompt', addedAt: 1, usageCount: 0, lastUsedAt: 1 }]),
      [keys.history]: '{not json',
      [keys.usageStats]: JSON.stringify({ imageGen: 3 }),
      [keys.config]: '{"maxHistorySize": 2, "__proto__": {"polluted": true}, "showUsageStats": "yes"}',
    });
    expect(service.isFavorite('prompt')).toBe(true);
    expect(service.getHistory()).toEqual([]);
    expect(service.getConfig()).toMatchObject({ maxHistorySize: 2, showUsageStats: true });
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
    expect(warn.mock.calls.map(([text]) => text)).toEqual([`${LOAD_FAILED} ${keys.history}`, `${LOAD_FAILED} ${keys.usageStats}`]);
  });

  it('stored groups without the presets get them back; records of the wrong shape are left out', () => {
    const own = { id: 'mine', name: '我的', color: '#fff', nodeIds: ['prompt'] };
    const { service } = makeService({ [keys.groups]: JSON.stringify([own, { id: 7 }]) });
    expect(service.getGroups().map((group) => group.id)).toEqual(['mine', 'essential', 'creative', 'professional']);
  });

  it('orders templates by last change, ties in stored order', () => {
    const template = (id: string, updatedAt: number) => ({
      id, name: id, description: '', category: 'image', tags: [], isPreset: false, createdAt: 1, updatedAt, nodes: [], edges: [],
    });
    const { service } = makeService({ [keys.templates]: JSON.stringify([template('a', 5), template('b', 9e15), template('c', 9e15)]) });
    expect(service.getAllTemplates().map((entry) => entry.id).slice(0, 3)).toEqual(['b', 'c', 'basic-text-to-image']);
    expect(service.getAllTemplates().at(-1)?.id).toBe('a');
  });
});
