import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { GraphNode } from '../../base/graphTypes';
import { APP_CONFIG_STORAGE_KEY, defaultKeyboardShortcuts, useAppConfigStore } from './appConfigStore';

const store = () => useAppConfigStore.getState();

describe('AppConfigStore', () => {
  beforeEach(() => {
    localStorage.clear();
    useAppConfigStore.setState({ errors: [], nodePresets: [] });
  });

  it('never keeps a credential, in memory or in its stored record', () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    store().setAPIConfig('doubao', { apiKey: 'sk-secret', secretKey: 's2', baseUrl: 'http://b', temperature: 0.2 });
    expect(store().getAPIConfig('doubao')).toMatchObject({ apiKey: '', secretKey: '', baseUrl: 'http://b', temperature: 0.2 });
    const stored = localStorage.getItem(APP_CONFIG_STORAGE_KEY)!;
    expect(stored).not.toContain('sk-secret');
    expect(JSON.parse(stored)).toMatchObject({ version: 1, state: { keyboardShortcuts: defaultKeyboardShortcuts } });
    store().clearAPIConfig('doubao');
    expect(store().getAPIConfig('doubao')?.baseUrl).toBe('');
  });

  it('keeps the newest 100 errors, each with an id and a time', () => {
    for (let i = 0; i < 105; i += 1) store().addError({ type: 'execution', message: `e${i}` });
    const { errors } = store();
    expect(errors).toHaveLength(100);
    expect(errors[0].message).toBe('e5');
    expect(errors[99]).toMatchObject({ message: 'e104', type: 'execution' });
    expect(typeof errors[99].id).toBe('string');
    store().removeError(errors[0].id);
    expect(store().errors).toHaveLength(99);
    expect(JSON.parse(localStorage.getItem(APP_CONFIG_STORAGE_KEY)!).state.errors).toBeUndefined();
  });

  it('applies a preset over the node parameters through the given writer; nothing for a missing preset or node', () => {
    store().saveNodePreset({ name: 'wide', params: { aspectRatio: '16:9' } });
    const [preset] = store().nodePresets;
    const nodes: GraphNode[] = [{ id: 'n', type: 'imageGen', position: { x: 0, y: 0 }, data: { params: { quality: 'hd', aspectRatio: '1:1' } } }];
    const write = vi.fn();
    store().applyNodePreset(preset.id, 'n', write, nodes);
    expect(write).toHaveBeenCalledWith('n', { params: { quality: 'hd', aspectRatio: '16:9' } });
    store().applyNodePreset('none', 'n', write, nodes);
    store().applyNodePreset(preset.id, 'none', write, nodes);
    expect(write).toHaveBeenCalledTimes(1);
  });
});
