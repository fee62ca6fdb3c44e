// Distant nodes: which nodes open as bare cards, when their contents are
// built, and that a bare card keeps the handles its links are measured from.
import { act, cleanup, render, waitFor } from '@testing-library/react';
import { ReactFlowProvider, useStoreApi } from '@xyflow/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { GraphNode } from '../../base/graphTypes';
import { installFlowDomStubs } from '../../test/flowTestHarness';
import { distantAtStart, revealedBy, useNodeDistanceStore, type PlacedNode, type ViewArea } from './nodeDistance';
import { LIGHT_ABOVE } from './viewWindow';
import { nodeTypeRegistry } from './nodeTypeRegistry';
import { DRAWN_LIGHT_CLASS, VirtualizedFlow } from './VirtualizedFlow';
import { useVirtualRenderStore } from '../viewport/virtualRenderStore';

const SIZE = { width: 320, height: 250 };
const area = (zoom: number, x = 0, y = 0): ViewArea => ({ viewport: { x, y, zoom }, width: 1000, height: 800 });
const placed = (id: string, x: number, y: number, sized = true): PlacedNode => ({ id, position: { x, y }, ...(sized ? { measured: SIZE } : {}) });
/** More sized nodes than are drawn in full, all within a view of 500 × 500 at zoom 0.2 (from 0, 0). */
const crowd = (count = LIGHT_ABOVE + 1) => Array.from({ length: count }, (_, index) => placed(`c${index}`, (index % 20) * 110, 600 + Math.floor(index / 20) * 110));

describe('which nodes open distant', () => {
  const nodes = [placed('near', 100, 100), placed('edge', 1150, 100), placed('far', 5000, 0), placed('unsized', 5000, 0, false)];
  const crowded = [...nodes, ...crowd()];
  const ids = (set: Set<string>) => [...set].filter((id) => !id.startsWith('c')).sort();

  it.each([
    ['a view drawn in full: only the sized nodes outside it and its margin', nodes, 1, ['far']],
    ['a small graph seen whole far out, drawn in full: only those outside it', nodes, 0.1, []],
    ['a view with more nodes on screen than are drawn in full: every sized node', crowded, 0.2, ['edge', 'far', 'near']],
  ])('%s', (_, graph, zoom, expected) => {
    expect(ids(distantAtStart(graph, [area(zoom)]))).toEqual(expected);
  });

  it('a node either opening view shows drawn in full is built: the first view and the one the canvas fits to', () => {
    expect([...distantAtStart(nodes, [area(1), area(1, -4900, 0)])]).toEqual([]);
    expect(ids(distantAtStart(crowded, [area(1), area(0.2, 0, 0)]))).toEqual(['far']);
  });

  it('a node never drawn, with no size to keep, is built at once', () => {
    expect(distantAtStart([placed('new', 0, 0, false)], [area(0.1)]).size).toBe(0);
  });
});

describe('which distant nodes a view reveals', () => {
  const places = new Map([
    ['a', { position: { x: 0, y: 0 }, size: SIZE }],
    ['b', { position: { x: 4000, y: 0 }, size: SIZE }],
  ]);
  const placeOf = (id: string) => places.get(id);
  const distant = new Set(['a', 'b', 'gone']);

  it.each([
    ['drawn light, nothing, though every node is in view', area(0.1), false, []],
    ['drawn in full, the nodes in view', area(1), true, ['a']],
    ['drawn in full elsewhere, the nodes there', area(1, -3900, 0), true, ['b']],
  ])('%s', (_, view, full, expected) => {
    expect(revealedBy(distant, placeOf, view, full)).toEqual(expected);
  });
});

describe('a distant node on the canvas', () => {
  let flowStore: ReturnType<typeof useStoreApi> | null = null;
  function StoreGrab() {
    flowStore = useStoreApi();
    return null;
  }

  const prompt = (id: string, x: number, sized = true): GraphNode => ({
    id,
    type: 'prompt',
    position: { x, y: 0 },
    data: { type: 'prompt', prompt: '' },
    ...(sized ? { measured: SIZE } : {}),
  });

  function show(nodes: GraphNode[]) {
    return render(
      <ReactFlowProvider>
        <VirtualizedFlow nodes={nodes} edges={[]} nodeTypes={nodeTypeRegistry}>
          <StoreGrab />
        </VirtualizedFlow>
      </ReactFlowProvider>,
    );
  }

  const nodeElement = (id: string) => document.querySelector(`.react-flow__node[data-id="${id}"]`)!;

  beforeEach(() => {
    installFlowDomStubs();
    useVirtualRenderStore.setState({ enabled: false, savedViewport: { x: 0, y: 0, zoom: 1 } });
  });
  afterEach(() => {
    cleanup();
    localStorage.clear();
  });

  it('is a bare card of its saved size, with its handle where the canvas looks for it', () => {
    // Far beyond the view; selected, so the canvas holds it.
    show([prompt('here', 0), { ...prompt('away', 8000), selected: true }, prompt('unsized', 8000, false)]);
    const away = nodeElement('away');
    expect(away.querySelector('textarea')).toBeNull();
    const card = away.firstElementChild as HTMLElement;
    expect(card.style.width).toBe('320px');
    expect(card.style.height).toBe('250px');
    const handle = away.querySelector('.react-flow__handle.source')!;
    expect(handle.getAttribute('data-handleid')).toBe('prompt');
    expect(handle.getAttribute('data-nodeid')).toBe('away');
    expect(handle.getAttribute('data-handlepos')).toBe('right');
    // The nodes in view, and one never drawn, are built in full.
    for (const id of ['here', 'unsized']) expect(nodeElement(id).querySelector('textarea')).not.toBeNull();
  });

  it('is built in full once a view drawn in full shows it, and stays built far out', async () => {
    show([prompt('here', 0), prompt('away', 8000)]);
    act(() => flowStore!.setState({ transform: [-7900, 0, 1] }));
    await waitFor(() => expect(nodeElement('away').querySelector('textarea')).not.toBeNull());
    expect(useNodeDistanceStore.getState().distant.has('away')).toBe(false);
    act(() => flowStore!.setState({ transform: [0, 0, 0.1] }));
    expect(nodeElement('away').querySelector('textarea')).not.toBeNull();
  });

  it('a small graph seen whole far out is drawn in full: its nodes are built', async () => {
    show([prompt('here', 0), prompt('away', 4000)]);
    act(() => flowStore!.setState({ transform: [0, 0, 0.1] }));
    await waitFor(() => expect(nodeElement('away').querySelector('textarea')).not.toBeNull());
  });

  it('with more nodes on screen than are drawn in full, stays a bare card though it is in view', async () => {
    const many = crowd().map((node) => ({ ...prompt(node.id, node.position.x), position: node.position }));
    show([prompt('here', 0), prompt('away', 2000), ...many]);
    act(() => flowStore!.setState({ transform: [0, 0, 0.2] }));
    await new Promise((done) => setTimeout(done, 300));
    expect(document.querySelector('.react-flow')!.classList.contains(DRAWN_LIGHT_CLASS)).toBe(true);
    expect(nodeElement('away').querySelector('textarea')).toBeNull();
  });
});
