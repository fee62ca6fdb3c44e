// The model availability behind the generation nodes' menus is worked out once
// per change of the stored keys and shared, however many node views draw it.
import { act, cleanup, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { GraphNode } from '../../base/graphTypes';
import { useApiConfigStore } from '../../generation/stores/apiConfigStore';
import { unifiedAPIModelService } from '../../generation/registry/unifiedApiModelService';
import { installTestStorageKey, removeTestStorageKey } from '../../test/testKey';
import { nodeTypeRegistry } from './nodeTypeRegistry';
import { renderFlow } from '../../test/flowTestHarness';

const VIEWS_PER_KIND = 12;

function generationNodes(): GraphNode[] {
  const nodes: GraphNode[] = [];
  for (let index = 0; index < VIEWS_PER_KIND; index += 1) {
    for (const type of ['imageGen', 'videoGen']) {
      nodes.push({ id: `${type}-${index}`, type, position: { x: index * 400, y: type === 'imageGen' ? 0 : 700 }, data: { type } });
    }
  }
  return nodes;
}

let warnings: string[];
let logged: string[];

beforeEach(() => {
  installTestStorageKey();
  useApiConfigStore.setState({ configs: {} });
  warnings = [];
  logged = [];
  vi.spyOn(console, 'warn').mockImplementation((...args) => void warnings.push(args.join(' ')));
  vi.spyOn(console, 'log').mockImplementation((...args) => void logged.push(args.join(' ')));
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  removeTestStorageKey();
  localStorage.clear();
});

describe('model availability for many generation nodes', () => {
  it('reads the keys and judges each provider once for every view together, and again once per key change', () => {
    const readKeys = vi.spyOn(useApiConfigStore.getState(), 'getAllConfigs');
    const judged = vi.spyOn(unifiedAPIModelService, 'isProviderConfigured');
    renderFlow(nodeTypeRegistry, generationNodes());
    expect(screen.getAllByTestId('model-menu')).toHaveLength(2 * VIEWS_PER_KIND);
    expect(readKeys).toHaveBeenCalledTimes(1);
    const providers = new Set(judged.mock.calls.map(([provider]) => provider));
    expect(judged).toHaveBeenCalledTimes(providers.size);

    act(() => {
      useApiConfigStore.getState().setAPIKey('hailuo', 'hl-key');
      useApiConfigStore.getState().setProviderEnabled('hailuo', true);
    });
    // Once per change of the configurations (two here), not once per view.
    expect(readKeys).toHaveBeenCalledTimes(3);
    // Every video view follows the new key.
    const videoRuns = screen.getAllByTestId('run-button').filter((button) => button.closest('[data-testid="video-gen-node"]'));
    expect(videoRuns).toHaveLength(VIEWS_PER_KIND);
    expect(videoRuns.every((button) => !(button as HTMLButtonElement).disabled)).toBe(true);
  });

  it('writes no line per view: each warning and the video model list appear once', () => {
    renderFlow(nodeTypeRegistry, generationNodes());
    expect(warnings.length).toBeGreaterThan(0);
    expect(new Set(warnings).size).toBe(warnings.length);
    expect(logged.filter((line) => line.startsWith('[VideoGenNode] 视频模型数量'))).toHaveLength(1);
  });
});
