import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, render } from '@testing-library/react';
import type { EdgeProps } from '@xyflow/react';
import type { GraphEdge } from '../../base/graphTypes';
import { ComfyUIEdge } from './ComfyUIEdge';
import { LINK_GLOW_ID } from './linkGlow';

afterEach(cleanup);

const link = (id: string, extra: Partial<EdgeProps<GraphEdge>>, [sx, sy, tx, ty] = [0, 0, 200, 80]) =>
  ({ id, source: 'a', target: 'b', sourceX: sx, sourceY: sy, targetX: tx, targetY: ty, ...extra }) as EdgeProps<GraphEdge>;

const lines = (container: HTMLElement) => [...container.querySelectorAll<SVGPathElement>('.react-flow__edge-path')];

describe('the link view', () => {
  it('glowing links share one glow filter, the one each link carried before', () => {
    const { container } = render(
      <svg>
        <ComfyUIEdge {...link('a', { animated: true })} />
        <ComfyUIEdge {...link('b', { selected: true })} />
        <ComfyUIEdge {...link('c', {})} />
        <ComfyUIEdge {...link('d', { animated: true }, [0, 40, 200, 40])} />
      </svg>,
    );
    expect(lines(container).map((line) => line.style.filter)).toEqual([`url(#${LINK_GLOW_ID})`, `url(#${LINK_GLOW_ID})`, '', '']);
    expect(container.querySelectorAll('filter, defs')).toHaveLength(0);
    const filters = document.querySelectorAll(`filter#${LINK_GLOW_ID}`);
    expect(filters).toHaveLength(1);
    expect(filters[0].outerHTML).toBe(
      `<filter id="${LINK_GLOW_ID}" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="3" result="blur"></feGaussianBlur>` +
        '<feMerge><feMergeNode in="blur"></feMergeNode><feMergeNode in="SourceGraphic"></feMergeNode></feMerge></filter>',
    );
  });

  it('puts the filter back for a new page body', () => {
    document.querySelector(`filter#${LINK_GLOW_ID}`)?.closest('svg')?.remove();
    render(
      <svg>
        <ComfyUIEdge {...link('a', { selected: true })} />
      </svg>,
    );
    expect(document.querySelectorAll(`filter#${LINK_GLOW_ID}`)).toHaveLength(1);
  });
});
