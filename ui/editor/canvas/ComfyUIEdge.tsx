// The view of every link: a horizontal-leaving curve with a wide invisible hit
// stroke, a glow while selected or animated, end dots and an optional label.
import { EdgeLabelRenderer, type EdgeProps } from '@xyflow/react';
import { memo, useLayoutEffect } from 'react';
import type { GraphEdge } from '../../base/graphTypes';
import { LINK_STATE_STYLE, hitStrokeWidth, linkPath, linkState } from './edgeGeometry';
import { ensureLinkGlow } from './linkGlow';
import { LinkLine } from './LinkLine';

function ComfyUIEdgeView({ sourceX, sourceY, targetX, targetY, style, data, selected, animated }: EdgeProps<GraphEdge>) {
  const state = linkState({ data, selected, animated });
  const { color, width } = LINK_STATE_STYLE[state];
  const path = linkPath(sourceX, sourceY, targetX, targetY);
  // A filter sized by the line's box draws nothing when that box is flat,
  // which would hide a straight horizontal or vertical link.
  const boxIsFlat = Math.abs(targetX - sourceX) < 1 || Math.abs(targetY - sourceY) < 1;
  const glow = !!(selected || animated) && !boxIsFlat;
  // Before the first paint, so a glowing link never shows without its glow.
  useLayoutEffect(() => {
    if (glow) ensureLinkGlow();
  }, [glow]);
  const label = data?.label;
  return (
    <>
      <path d={path} fill="none" stroke="transparent" strokeWidth={hitStrokeWidth(width)} className="react-flow__edge-interaction" style={{ cursor: 'pointer' }} data-testid="link-hit" />
      <LinkLine path={path} sourceX={sourceX} sourceY={sourceY} targetX={targetX} targetY={targetY} state={state} selected={!!selected} glow={glow} style={style} />
      {label !== undefined && label !== null && label !== '' && (
        <EdgeLabelRenderer>
          <div
            className="nodrag nopan"
            data-testid="link-label"
            style={{
              position: 'absolute',
              transform: `translate(-50%, -50%) translate(${(sourceX + targetX) / 2}px, ${(sourceY + targetY) / 2}px)`,
              background: selected ? '#10B981' : '#1e1e1e',
              border: `1px solid ${color}`,
              borderRadius: 6,
              padding: '4px 8px',
              fontSize: 11,
              color: 'white',
              boxShadow: selected ? '0 0 8px rgba(16, 185, 129, 0.5)' : 'none',
              transition: 'all 0.2s ease',
              pointerEvents: 'all',
            }}
          >
            {String(label)}
          </div>
        </EdgeLabelRenderer>
      )}
    </>
  );
}

export const ComfyUIEdge = memo(ComfyUIEdgeView);
