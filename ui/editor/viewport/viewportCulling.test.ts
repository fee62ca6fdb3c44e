import { describe, expect, it } from 'vitest';
import { edgesBetween, getVisibleNodes, isCullingActive, isNodeVisible, nodesToDraw } from './viewportCulling';

const at = (x: number, y: number, id = `${x},${y}`) => ({ id, position: { x, y } });
const origin = { x: 0, y: 0, zoom: 1 };

describe('node visibility', () => {
  it.each([
    // 800 × 600 view at (0, 0, 1) with buffer 0.2: the grown view runs from -160 to 960 and -120 to 720.
    [-559, 0, true],
    [-560, 0, false],
    [959, 0, true],
    [960, 0, false],
    [0, -419, true],
    [0, -420, false],
    [0, 719, true],
    [0, 720, false],
  ])('a node at (%d, %d) is visible: %s', (x, y, visible) => {
    expect(isNodeVisible(at(x, y), origin, 800, 600, 0.2)).toBe(visible);
  });

  it('follows the pan and the zoom', () => {
    // At zoom 2 panned by (-1000, 0) the view shows canvas x 500..900, margins 80.
    const viewport = { x: -1000, y: 0, zoom: 2 };
    expect(isNodeVisible(at(20, 0), viewport, 800, 600, 0.2)).toBe(false);
    expect(isNodeVisible(at(21, 0), viewport, 800, 600, 0.2)).toBe(true);
    expect(isNodeVisible(at(979, 0), viewport, 800, 600, 0.2)).toBe(true);
    expect(isNodeVisible(at(980, 0), viewport, 800, 600, 0.2)).toBe(false);
  });

  it('keeps the nodes in their order', () => {
    const nodes = [at(5000, 0), at(10, 10), at(-5000, 0), at(20, 20)];
    expect(getVisibleNodes(nodes, origin, 800, 600).map((node) => node.id)).toEqual(['10,10', '20,20']);
  });
});

describe('culling', () => {
  it.each([
    [false, 1000, 500, false],
    [true, 500, 500, false],
    [true, 501, 500, true],
  ])('enabled %s with %d nodes and threshold %d is active: %s', (enabled, count, threshold, active) => {
    expect(isCullingActive(enabled, count, threshold)).toBe(active);
  });

  it('adds recently added nodes that are off screen, once', () => {
    const nodes = [at(0, 0, 'a'), at(9000, 0, 'far'), at(10, 0, 'b')];
    const drawn = nodesToDraw(nodes, origin, 800, 600, 0.2, new Set(['far', 'a']));
    expect(drawn.map((node) => node.id)).toEqual(['a', 'b', 'far']);
  });

  it('draws only the links whose two ends are drawn', () => {
    const edges = [
      { id: 'in', source: 'a', target: 'b' },
      { id: 'half', source: 'a', target: 'far' },
    ];
    expect(edgesBetween(edges, [{ id: 'a' }, { id: 'b' }]).map((edge) => edge.id)).toEqual(['in']);
  });
});
