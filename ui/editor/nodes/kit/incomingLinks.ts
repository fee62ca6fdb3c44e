// What a generation node reads of the rest of the graph: the links into it and
// the id, type and data of the nodes they come from. Read from the canvas
// store (the whole graph, so culling never hides a link) through shallow
// comparisons, and re-read only when this node's neighbourhood changes: moving
// any node, or editing one that is not linked in, does not draw this view again.
import { useMemo } from 'react';
import { useShallow } from 'zustand/react/shallow';
import type { GraphEdge, GraphNode } from '../../../base/graphTypes';
import { incomingEdges } from '../../../graph/graphIndex';
import { linksInto } from '../../../graph/nodeInputs';
import { useNeighbourhood } from '../../../graph/neighbourhoodWatch';

export interface IncomingLinks {
  edges: readonly GraphEdge[];
  /** The linked source nodes, with their id, type and data only. */
  sources: GraphNode[];
}

const NO_POSITION = { x: 0, y: 0 };

export function useIncomingLinks(nodeId: string): IncomingLinks {
  const edges = useNeighbourhood(nodeId, useShallow((state) => incomingEdges(state.edges, nodeId)));
  // Flat [id, type, data, id, type, data, ...]: equal from one store state to the next while only positions change.
  const flat = useNeighbourhood(
    nodeId,
    useShallow((state) => {
      const parts: unknown[] = [];
      const seen = new Set<string>();
      for (const { edge, source } of linksInto(nodeId, state.nodes, state.edges)) {
        if (seen.has(edge.source)) continue;
        seen.add(edge.source);
        if (source) parts.push(source.id, source.type, source.data);
      }
      return parts;
    }),
  );
  const sources = useMemo(() => {
    const nodes: GraphNode[] = [];
    for (let index = 0; index < flat.length; index += 3) {
      nodes.push({ id: flat[index] as string, type: flat[index + 1] as string, data: flat[index + 2] as GraphNode['data'], position: NO_POSITION });
    }
    return nodes;
  }, [flat]);
  return { edges, sources };
}
