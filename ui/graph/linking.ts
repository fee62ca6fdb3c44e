// Making a link between two handles: any two different nodes may be linked,
// whatever their handles; the same link twice is kept once.
import type { GraphEdge } from '../base/graphTypes';

export const LINK_STROKE = '#4B21FF';
export const LINK_STROKE_WIDTH = 2;
export const LINK_TYPE = 'comfyui';
export const INVALID_LINK_WARNING = '无效的连接:';

export interface ConnectionLike {
  source: string | null;
  target: string | null;
  sourceHandle?: string | null;
  targetHandle?: string | null;
}

/** A link needs both ends, on two different nodes. */
export function isLinkAllowed(connection: ConnectionLike): boolean {
  return Boolean(connection.source) && Boolean(connection.target) && connection.source !== connection.target;
}

// An absent handle and a null one are the same handle.
const handleOf = (handle: string | null | undefined): string | null => handle ?? null;

export function isSameLink(edge: Pick<GraphEdge, 'source' | 'target' | 'sourceHandle' | 'targetHandle'>, connection: ConnectionLike): boolean {
  return (
    edge.source === connection.source &&
    edge.target === connection.target &&
    handleOf(edge.sourceHandle) === handleOf(connection.sourceHandle) &&
    handleOf(edge.targetHandle) === handleOf(connection.targetHandle)
  );
}

/** The record a new link is stored as; a null handle is left out. */
export function linkRecord(connection: ConnectionLike, id: string): GraphEdge {
  const edge: GraphEdge = {
    source: connection.source as string,
    target: connection.target as string,
    id,
    animated: true,
    type: LINK_TYPE,
    style: { stroke: LINK_STROKE, strokeWidth: LINK_STROKE_WIDTH },
  };
  if (connection.sourceHandle != null) edge.sourceHandle = connection.sourceHandle;
  if (connection.targetHandle != null) edge.targetHandle = connection.targetHandle;
  return edge;
}

export type LinkOutcome = { kind: 'refused' } | { kind: 'duplicate' } | { kind: 'added'; edges: GraphEdge[]; edge: GraphEdge };

/** What connecting two handles does to the link list. */
export function connectLink(edges: readonly GraphEdge[], connection: ConnectionLike, makeId: () => string): LinkOutcome {
  if (!isLinkAllowed(connection)) return { kind: 'refused' };
  if (edges.some((edge) => isSameLink(edge, connection))) return { kind: 'duplicate' };
  const edge = linkRecord(connection, makeId());
  return { kind: 'added', edges: [...edges, edge], edge };
}
