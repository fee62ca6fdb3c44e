// The view of every link: a horizontal-leaving curve with a wide invisible hit
// stroke, a glow while selected or animated, end dots and an optional label.
import { EdgeLabelRenderer, type EdgeProps } from '@xyflow/react';
import { memo, useLayoutEffect, type CSSProperties } from 'react';
import type { GraphEdge } from '../base/graphTypes';
import { LINK_STATE_STYLE, hitStrokeWidth, linkPath, linkState } from './edgeGeometry';
import { LINK_GLOW_ID, ensureLinkGlow } from './linkGlow';

function ComfyUIEdgeView({ sourceX, sourceY, targetX, targetY, style, data, selected, animated }: EdgeProps<GraphEdge>) {
  const state = linkState({ data, selected, animated });
  const { color, width } = LINK_STATE_STYLE[state];
  const path = linkPath(sourceX, sourceY, targetX, targetY);
  // A filter sized by the line's box draws nothing when that box is flat,
  // which would hide a straight horizontal or vertical link.
  const boxIsFlat = Math.abs(targetX - sourceX) < 1 || Math.abs(targetY - sourceY) < 1;
  const glow = (selected || animated) && !boxIsFlat;
  // Before the first paint, so a glowing link never shows without its glow.
  useLayoutEffect(() => {
    if (glow) ensureLinkGlow();
  }, [glow]);
  const lineStyle: CSSProperties = {
    ...style,
    stroke: color,
    strokeWidth: width,
    strokeDasharray: state === 'invalid' ? '5,5' : 'none',
    filter: glow ? `url(#${LINK_GLOW_ID})` : undefined,
    // Colour and width only: a transition of everything would animate the path itself and leave the line trailing a dragged node.
    transition: 'stroke 0.15s ease, stroke-width 0.15s ease',
    // The kit marches the dashes of animated links on every frame; these links draw no dashes.
    animation: 'none',
    pointerEvents: 'none',
    fill: 'none',
  };
  const dotRadius = selected ? 7 : 5;
  const dotStroke = selected ? 2 : 1;
  const dotClass = selected ? 'animate-pulse' : undefined;
  const label = data?.label;
  return (
    <>
      <path d={path} fill="none" stroke="transparent" strokeWidth={hitStrokeWidth(width)} className="react-flow__edge-interaction" style={{ cursor: 'pointer' }} data-testid="link-hit" />
      <path d={path} className="react-flow__edge-path" style={lineStyle} data-link-state={state} />
      <circle cx={sourceX} cy={sourceY} r={dotRadius} fill={color} stroke="white" strokeWidth={dotStroke} className={dotClass} style={{ pointerEvents: 'none' }} data-testid="link-dot" />
      <circle cx={targetX} cy={targetY} r={dotRadius} fill={color} stroke="white" strokeWidth={dotStroke} className={dotClass} style={{ pointerEvents: 'none' }} data-testid="link-dot" />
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
