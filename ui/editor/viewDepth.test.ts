import { describe, expect, it } from 'vitest';
import { FAR_VIEW_MAX_ZOOM, viewDepthClass } from './viewDepth';

describe('viewDepthClass', () => {
  it.each([
    [10, undefined],
    [1, undefined],
    [FAR_VIEW_MAX_ZOOM, undefined],
    [FAR_VIEW_MAX_ZOOM - 0.01, 'lumen-view-far'],
    [0.1, 'lumen-view-far'],
  ])('zoom %f draws the view as %s', (zoom, expected) => {
    expect(viewDepthClass(zoom)).toBe(expected);
  });
});
