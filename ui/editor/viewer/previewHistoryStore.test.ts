import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { NewPreviewItem } from './previewHistoryStore';

const KEY = 'lumen-weave-preview-store';

async function freshStore() {
  vi.resetModules();
  return (await import('./previewHistoryStore')).usePreviewHistoryStore;
}

const item = (prompt: string): NewPreviewItem => ({ prompt, model: 'm', params: {}, status: 'processing' });

beforeEach(() => localStorage.clear());

describe('preview history', () => {
  it('gives new items an id and time, newest first, and persists them', async () => {
    const store = await freshStore();
    const first = store.getState().addPreviewItem(item('one'));
    const second = store.getState().addPreviewItem(item('two'));
    expect(first.id).toMatch(/^preview_\d+_[0-9a-z]{1,9}$/);
    expect(typeof first.timestamp).toBe('number');
    expect(store.getState().previewHistory.map((p) => p.prompt)).toEqual(['two', 'one']);
    const record = JSON.parse(localStorage.getItem(KEY)!);
    expect(record.version).toBe(1);
    expect(Object.keys(record.state).sort()).toEqual(['maxHistoryItems', 'previewHistory']);
    expect(record.state.previewHistory.map((p: { id: string }) => p.id)).toEqual([second.id, first.id]);
  });

  it('the 21st item pushes out the oldest', async () => {
    const store = await freshStore();
    for (let i = 1; i <= 21; i++) store.getState().addPreviewItem(item(`p${i}`));
    const prompts = store.getState().previewHistory.map((p) => p.prompt);
    expect(prompts).toHaveLength(20);
    expect(prompts[0]).toBe('p21');
    expect(prompts).not.toContain('p1');
  });

  it.each([
    [5, ['p8', 'p7', 'p6', 'p5', 'p4']],
    [0, []],
    [-3, []],
  ])('setMaxHistoryItems(%i) keeps the newest that fit', async (limit, expected) => {
    const store = await freshStore();
    for (let i = 1; i <= 8; i++) store.getState().addPreviewItem(item(`p${i}`));
    store.getState().setMaxHistoryItems(limit);
    expect(store.getState().previewHistory.map((p) => p.prompt)).toEqual(expected);
    store.getState().addPreviewItem(item('later'));
    expect(store.getState().previewHistory.length).toBe(expected.length);
  });

  it('updates shallowly and removes from the comparison too', async () => {
    const store = await freshStore();
    const a = store.getState().addPreviewItem(item('a'));
    store.getState().updatePreviewItem(a.id, { status: 'completed', resultUrl: 'blob:x' });
    expect(store.getState().previewHistory[0]).toMatchObject({ prompt: 'a', status: 'completed', resultUrl: 'blob:x' });
    store.getState().toggleComparisonSelection(a.id);
    store.getState().removePreviewItem(a.id);
    expect(store.getState().previewHistory).toEqual([]);
    expect(store.getState().selectedForComparison).toEqual([]);
  });

  it('a fifth comparison id is ignored and a selected id toggles off', async () => {
    const store = await freshStore();
    for (const id of ['a', 'b', 'c', 'd', 'e']) store.getState().toggleComparisonSelection(id);
    expect(store.getState().selectedForComparison).toEqual(['a', 'b', 'c', 'd']);
    store.getState().toggleComparisonSelection('b');
    expect(store.getState().selectedForComparison).toEqual(['a', 'c', 'd']);
    expect(JSON.parse(localStorage.getItem(KEY)!).state.selectedForComparison).toBeUndefined();
    store.getState().clearComparisonSelection();
    expect(store.getState().selectedForComparison).toEqual([]);
  });

  it('clearPreviewHistory empties history and selection', async () => {
    const store = await freshStore();
    const a = store.getState().addPreviewItem(item('a'));
    store.getState().toggleComparisonSelection(a.id);
    store.getState().clearPreviewHistory();
    expect(store.getState().previewHistory).toEqual([]);
    expect(store.getState().selectedForComparison).toEqual([]);
  });

  it('restores a stored record and drops one of another version with a console error', async () => {
    const stored = { id: 'preview_1_abc', timestamp: 1, prompt: 'kept', model: '', params: {}, status: 'completed' };
    localStorage.setItem(KEY, JSON.stringify({ state: { previewHistory: [stored], maxHistoryItems: 20 }, version: 1 }));
    let store = await freshStore();
    expect(store.getState().previewHistory).toEqual([stored]);

    localStorage.setItem(KEY, JSON.stringify({ state: { previewHistory: [stored], maxHistoryItems: 20 }, version: 2 }));
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    store = await freshStore();
    expect(store.getState().previewHistory).toEqual([]);
    expect(error).toHaveBeenCalled();
  });
});
