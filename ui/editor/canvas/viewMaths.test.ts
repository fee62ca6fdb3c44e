import { describe, expect, it } from 'vitest';
import { LINK_STATE_STYLE, curveOffset, hitStrokeWidth, linkPath, linkState, zoomPercent } from './edgeGeometry';
import { centreViewport, fitViewport, graphBounds } from '../viewport/fitView';
import type { GraphNode } from '../../base/graphTypes';
import { WheelGuard, wheelZoomTarget, zoomAboutPoint } from '../viewport/wheelZoom';

describe('editor wheel zoom', () => {
  it.each([
    [1, 100, 0.7],
    [1, -100, 1.3],
    [2, -100, 2.6],
    [0.3, 100, 0.15],
    [0.1, 100, 0.1],
    [10, -100, 10],
  ])('zoom %d with deltaY %d gives %d', (zoom, deltaY, expected) => {
    expect(wheelZoomTarget(zoom, deltaY)).toBeCloseTo(expected, 10);
  });

  it('keeps the canvas point under the pointer in place', () => {
    const before = { x: 120, y: -40, zoom: 1 };
    const after = zoomAboutPoint(before, 0.7, 500, 300);
    const canvasPoint = (viewport: typeof before) => ({ x: (500 - viewport.x) / viewport.zoom, y: (300 - viewport.y) / viewport.zoom });
    expect(canvasPoint(after).x).toBeCloseTo(canvasPoint(before).x, 10);
    expect(canvasPoint(after).y).toBeCloseTo(canvasPoint(before).y, 10);
  });

  it('ignores a step within 8 ms of the last accepted one', () => {
    const guard = new WheelGuard();
    expect(guard.accept(1000)).toBe(true);
    expect(guard.accept(1005)).toBe(false);
    expect(guard.accept(1007)).toBe(false);
    expect(guard.accept(1008)).toBe(true);
  });
});

describe('fitting the view', () => {
  const node = (x: number, y: number, width?: number, height?: number): GraphNode => ({
    id: `${x}`,
    type: 'prompt',
    position: { x, y },
    data: {},
    ...(width ? { measured: { width, height } } : {}),
  });

  it('bounds every node, counting unmeasured ones with the fixed box', () => {
    expect(graphBounds([])).toBeNull();
    expect(graphBounds([node(0, 0, 100, 50), node(200, 100)])).toEqual({ x: 0, y: 0, width: 600, height: 400 });
  });

  it('fits the box into the view reduced by 1 + margin and centres it', () => {
    const viewport = fitViewport({ x: 0, y: 0, width: 1000, height: 500 }, 1100, 1100, 0.1);
    expect(viewport.zoom).toBeCloseTo(1, 10);
    expect(viewport.x).toBeCloseTo(50, 10);
    expect(viewport.y).toBeCloseTo(300, 10);
  });

  it('keeps the zoom within its range', () => {
    expect(fitViewport({ x: 0, y: 0, width: 1, height: 1 }, 1000, 1000, 0.1).zoom).toBe(10);
    expect(fitViewport({ x: 0, y: 0, width: 1e6, height: 1e6 }, 1000, 1000, 0.1).zoom).toBe(0.1);
  });

  it('centres a point', () => {
    expect(centreViewport(200, 100, 1, 800, 600)).toEqual({ x: 200, y: 200, zoom: 1 });
  });
});

describe('link drawing', () => {
  it.each([
    [0, 0, 100, 0, 30],
    [0, 0, 1000, 0, 150],
    [0, 0, 300, 400, 150],
    [5, 5, 5, 5, 0],
  ])('ends (%d,%d) to (%d,%d) use the offset %d', (sx, sy, tx, ty, offset) => {
    expect(curveOffset(sx, sy, tx, ty)).toBeCloseTo(offset, 10);
  });

  it('leaves and enters horizontally', () => {
    expect(linkPath(0, 0, 100, 50)).toBe(`M 0,0 C ${0.3 * Math.hypot(100, 50)},0 ${100 - 0.3 * Math.hypot(100, 50)},50 100,50`);
  });

  it.each([
    [{ data: { type: 'invalid' }, selected: true, animated: true }, 'invalid'],
    [{ selected: true, animated: true }, 'selected'],
    [{ animated: true }, 'animated'],
    [{}, 'plain'],
  ])('state of %o is %s', (edge, state) => {
    expect(linkState(edge)).toBe(state);
  });

  it('has the state colours and widths, and a 25 px hit stroke', () => {
    expect(LINK_STATE_STYLE.invalid).toEqual({ color: '#ff4444', width: 4 });
    expect(LINK_STATE_STYLE.animated).toEqual({ color: '#4B21FF', width: 3 });
    expect(hitStrokeWidth(3)).toBe(25);
    expect(hitStrokeWidth(4)).toBe(25);
  });

  it.each([
    [0.756, '76%'],
    [1, '100%'],
    [0.1, '10%'],
    [2.345, '235%'],
  ])('zoom %d shows %s', (zoom, text) => {
    expect(zoomPercent(zoom)).toBe(text);
  });
});
