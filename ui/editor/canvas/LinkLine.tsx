// A link's visible line and its two end dots, in the link's state. The canvas's
// link view draws it near in, and the far-out link layer draws it for every link.
import type { CSSProperties } from 'react';
import { LINK_STATE_STYLE, type LinkState } from './edgeGeometry';
import { LINK_GLOW_ID } from './linkGlow';

export interface LinkLineProps {
  path: string;
  sourceX: number;
  sourceY: number;
  targetX: number;
  targetY: number;
  state: LinkState;
  selected: boolean;
  glow: boolean;
  /** The link's own style; the state's colour and width win over it. */
  style?: CSSProperties;
}

/** How a link's line and dots are drawn in its state; shared by the link views and the far-out layer. */
export function linkLineLook(state: LinkState, selected: boolean, glow: boolean, style?: CSSProperties) {
  const { color, width } = LINK_STATE_STYLE[state];
  const line: CSSProperties = {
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
  const dot = { color, radius: selected ? 7 : 5, stroke: selected ? 2 : 1, className: selected ? 'animate-pulse' : undefined };
  return { line, dot };
}

export function LinkLine({ path, sourceX, sourceY, targetX, targetY, state, selected, glow, style }: LinkLineProps) {
  const { line, dot } = linkLineLook(state, selected, glow, style);
  return (
    <>
      <path d={path} className="react-flow__edge-path" style={line} data-link-state={state} />
      <circle cx={sourceX} cy={sourceY} r={dot.radius} fill={dot.color} stroke="white" strokeWidth={dot.stroke} className={dot.className} style={{ pointerEvents: 'none' }} data-testid="link-dot" />
      <circle cx={targetX} cy={targetY} r={dot.radius} fill={dot.color} stroke="white" strokeWidth={dot.stroke} className={dot.className} style={{ pointerEvents: 'none' }} data-testid="link-dot" />
    </>
  );
}
