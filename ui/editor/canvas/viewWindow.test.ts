// What the canvas holds and draws around the view, and when it draws light.
import { describe, expect, it } from 'vitest';
import { FULL_BELOW, LIGHT_ABOVE, drawsLight, grown, viewBox, windowServes, type PlacedNode } from './viewWindow';
import { shareOut, type ShareRules } from './viewShare';

const SIZE = { width: 100, height: 100 };
type Node = PlacedNode & { selected?: boolean };
const at = (id: string, x: number, more: Partial<Node> = {}): Node => ({ id, position: { x, y: 0 }, measured: SIZE, ...more });
const link = (source: string, target: string) => ({ id: `${source}-${target}`, source, target });

// The view shows 0 to 1000 across; the drawing window reaches 500 beyond it, the holding window 1000.
const view = viewBox({ x: 0, y: 0, zoom: 1 }, 1000, 1000);
const drawing = grown(view, 0.5);
const holding = grown(view, 1);
const known: ShareRules = { handlesKnown: () => true, pinned: () => false };

describe('what the canvas holds and draws', () => {
  it.each([
    ['a node on screen: held and drawn', at('a', 400), known, 'drawn'],
    ['a node in the drawing window, off screen: held and drawn', at('a', 1300), known, 'drawn'],
    ['a node beyond it, in the holding window: held, not drawn', at('a', 1700), known, 'hidden'],
    ['a node beyond both: not held', at('a', 3000), known, 'kept'],
    ['a node far away but selected: held, not drawn', at('a', 9000, { selected: true }), known, 'hidden'],
    ['a node far away being dragged: held and drawn', at('a', 9000, { dragging: true }), known, 'drawn'],
    ['a node far away holding the focus: held and drawn', at('a', 9000), { ...known, pinned: (id: string) => id === 'a' }, 'drawn'],
    ['a node never measured, far away: held and drawn, to be measured', at('a', 9000, { measured: undefined }), known, 'drawn'],
    ['a node beyond the drawing window whose handles are not known yet: held and drawn', at('a', 1700), { ...known, handlesKnown: () => false }, 'drawn'],
  ])('%s', (_, node, rules, expected) => {
    const share = shareOut([node], [], drawing, holding, rules);
    const state = share.kept.includes(node) ? 'kept' : share.offWindow.has(node.id) ? 'hidden' : 'drawn';
    expect(share.held.includes(node)).toBe(state !== 'kept');
    expect(state).toBe(expected);
  });

  it('a link crossing the drawing window is handed with both its nodes, however far the other one is', () => {
    const nodes = [at('near', 400), at('far', 20000), at('other', 30000), at('beyond', 40000)];
    const share = shareOut(nodes, [link('near', 'far'), link('other', 'beyond')], drawing, holding, known);
    expect(share.edges.map((edge) => edge.id)).toEqual(['near-far']);
    expect(share.held.map((node) => node.id)).toEqual(['near', 'far']);
    expect([...share.offWindow]).toEqual(['far']);
    expect(share.kept.map((node) => node.id)).toEqual(['other', 'beyond']);
  });
});

describe('a drag step', () => {
  // Nodes in a row, linked one to the next: the first few in the view, most of them far beyond it.
  const row = Array.from({ length: 50 }, (_, index) => at(`n${index}`, index * 200));
  const links = row.slice(1).map((node, index) => link(row[index].id, node.id));

  it('gives back the lists that stay the same as they were, and new ones where the moved node changes them', () => {
    const before = shareOut(row, links, drawing, holding, known);
    const step = row.map((node) => (node.id === 'n2' ? { ...node, position: { x: 415, y: 0 }, dragging: true } : node));
    const after = shareOut(step, links, drawing, holding, known, before);
    expect(after.kept).toBe(before.kept);
    expect(after.edges).toBe(before.edges);
    expect(after.offWindow).toBe(before.offWindow);
    expect(after.held).not.toBe(before.held);
    expect(after.held).toEqual(shareOut(step, links, drawing, holding, known).held);
    // Dropped far out, where only its links hold it: the lists are those worked out afresh.
    const far = step.map((node) => (node.id === 'n2' ? { ...node, position: { x: 5000, y: 5000 }, dragging: false } : node));
    expect(shareOut(far, links, drawing, holding, known, after)).toEqual(shareOut(far, links, drawing, holding, known));
  });
});

describe('a share followed on from the last one', () => {
  // A seeded walk: nodes on a grid, linked in rows and some far apart; at each
  // step a few nodes move, are picked up or dropped, selected or let go.
  function* walk(seed: number) {
    let state = seed;
    const random = () => ((state = (state * 1103515245 + 12345) % 2147483648) / 2147483648);
    let nodes: Node[] = Array.from({ length: 120 }, (_, index) => at(`n${index}`, (index % 12) * 400 - 1500, { position: { x: (index % 12) * 400 - 1500, y: Math.floor(index / 12) * 300 - 1000 } }));
    const links = [
      ...nodes.slice(1).filter((_, index) => (index + 1) % 12 !== 0).map((node, index) => link(nodes[index].id, node.id)),
      ...Array.from({ length: 15 }, (_, index) => link(`n${index * 7}`, `n${119 - index * 5}`)),
    ];
    for (let step = 0; step < 300; step += 1) {
      const moves = 1 + Math.floor(random() * 3);
      nodes = nodes.slice();
      for (let move = 0; move < moves; move += 1) {
        const index = Math.floor(random() * nodes.length);
        const node = nodes[index];
        const roll = random();
        nodes[index] =
          roll < 0.7
            ? { ...node, position: { x: node.position.x + (random() - 0.5) * 3000, y: node.position.y + (random() - 0.5) * 2000 }, dragging: random() < 0.8 }
            : roll < 0.9
              ? { ...node, selected: !node.selected }
              : { ...node, dragging: false };
      }
      yield { nodes, links };
    }
  }

  it.each([1, 2, 3])('gives what working it out afresh gives, step after step (walk %i)', (seed) => {
    let share: ReturnType<typeof shareOut<Node, ReturnType<typeof link>>> | undefined;
    for (const { nodes, links } of walk(seed)) {
      share = shareOut(nodes, links, drawing, holding, known, share);
      const fresh = shareOut(nodes, links, drawing, holding, known);
      expect(share.held).toEqual(fresh.held);
      expect(share.kept).toEqual(fresh.kept);
      expect([...share.offWindow].sort()).toEqual([...fresh.offWindow].sort());
      expect(share.edges).toEqual(fresh.edges);
    }
  });

  it('works the share out afresh when the windows or the links change, or a node is added', () => {
    const row = Array.from({ length: 10 }, (_, index) => at(`n${index}`, index * 300));
    const links = [link('n0', 'n9')];
    const first = shareOut(row, links, drawing, holding, known);
    const further = grown(drawing, 1);
    expect(shareOut(row, links, further, holding, known, first)).toEqual(shareOut(row, links, further, holding, known));
    expect(shareOut(row, [], drawing, holding, known, first).edges).toEqual([]);
    const added = [...row, at('new', 100, { measured: undefined })];
    expect(shareOut(added, links, drawing, holding, known, first).held).toContain(added[10]);
  });
});

describe('when the windows move', () => {
  it.each([
    ['the same view', view, true],
    ['a pan well inside the window', viewBox({ x: -300, y: 0, zoom: 1 }, 1000, 1000), true],
    ['a pan near its edge', viewBox({ x: -450, y: 0, zoom: 1 }, 1000, 1000), false],
    ['zoomed out', viewBox({ x: 0, y: 0, zoom: 0.5 }, 1000, 1000), false],
    ['zoomed in far', viewBox({ x: -250, y: -250, zoom: 2 }, 1000, 1000), false],
  ])('%s: the drawing window still serves: %s', (_, next, serves) => {
    expect(windowServes(drawing, next, 0.5)).toBe(serves);
  });
});

describe('how many nodes on screen are drawn light', () => {
  it.each([
    [false, LIGHT_ABOVE, false],
    [false, LIGHT_ABOVE + 1, true],
    [true, FULL_BELOW, true],
    [true, FULL_BELOW - 1, false],
  ])('drawn light before: %s, %i on screen: light %s', (before, onScreen, light) => {
    expect(drawsLight(before, onScreen)).toBe(light);
  });
});
