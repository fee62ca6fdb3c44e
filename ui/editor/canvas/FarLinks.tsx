// Far out, every link is drawn here, in SVG under the nodes, instead of by the
// flow library's link views. Each of those views follows the library's store,
// so with a thousand links every pan and drag step ran thousands of store
// listeners, and each link was an SVG layer of its own for the browser to walk
// on every frame. Out there a link is a fraction of a pixel wide and cannot be
// clicked, so this layer draws them all, each with the line and end dots of its
// state, at the ends the library's own edge geometry gives it. It writes the
// elements itself and touches only the links whose ends or state changed: a
// drag step moves a node's few links, not a thousand views.
import { ConnectionMode, EdgeLabelRenderer, useStoreApi, type InternalNode } from '@xyflow/react';
import { getEdgePosition } from '@xyflow/system';
import { useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import type { GraphEdge, GraphNode } from '../../base/graphTypes';
import { linkPath, linkState } from './edgeGeometry';
import { linkLineLook } from './LinkLine';

export interface LinkEnds {
  sourceX: number;
  sourceY: number;
  targetX: number;
  targetY: number;
}

/**
 * A link's two ends, computed as the canvas's own link views compute them, or
 * null while either end cannot be placed (a node hidden, not measured yet, or
 * without the named handle).
 */
export function linkEnds(
  edge: Pick<GraphEdge, 'id' | 'sourceHandle' | 'targetHandle'>,
  source: InternalNode<GraphNode> | undefined,
  target: InternalNode<GraphNode> | undefined,
): LinkEnds | null {
  if (!source || !target || source.hidden || target.hidden) return null;
  const position = getEdgePosition({
    id: edge.id,
    sourceNode: source,
    sourceHandle: edge.sourceHandle ?? null,
    targetNode: target,
    targetHandle: edge.targetHandle ?? null,
    connectionMode: ConnectionMode.Strict,
  });
  if (!position) return null;
  const { sourceX, sourceY, targetX, targetY } = position;
  return { sourceX, sourceY, targetX, targetY };
}

const SVG = 'http://www.w3.org/2000/svg';

/** The side of the square of the graph each SVG of the layer holds links of. */
export const LINK_CELL = 2000;

interface DrawnLink {
  group: SVGGElement;
  cell: string;
  /** What it was last drawn from: the canvas replaces a node's record whenever the node moves or is measured. */
  from: { edge: GraphEdge; source: InternalNode<GraphNode>; target: InternalNode<GraphNode> } | null;
  line: SVGPathElement;
  dots: [SVGCircleElement, SVGCircleElement];
  /** What the elements show now: ends, state and the link's own style. */
  shown: string;
  style: CSSProperties | undefined;
}

function setStyle(element: SVGElement, style: CSSProperties): void {
  element.removeAttribute('style');
  for (const [key, value] of Object.entries(style)) {
    if (value !== undefined && value !== null) (element.style as unknown as Record<string, string>)[key] = String(value);
  }
}

function newLink(id: string): DrawnLink {
  const group = document.createElementNS(SVG, 'g');
  group.setAttribute('data-id', id);
  group.style.pointerEvents = 'none';
  const line = document.createElementNS(SVG, 'path');
  line.setAttribute('class', 'react-flow__edge-path');
  const dots = [document.createElementNS(SVG, 'circle'), document.createElementNS(SVG, 'circle')] as [SVGCircleElement, SVGCircleElement];
  for (const dot of dots) {
    dot.setAttribute('stroke', 'white');
    dot.setAttribute('data-testid', 'link-dot');
    dot.style.pointerEvents = 'none';
  }
  group.append(line, ...dots);
  return { group, line, dots, cell: '', from: null, shown: '', style: undefined };
}

function drawLink(link: DrawnLink, edge: GraphEdge, ends: LinkEnds): void {
  const state = linkState(edge);
  const selected = !!edge.selected;
  const shown = `${state} ${selected} ${!!edge.animated} ${ends.sourceX} ${ends.sourceY} ${ends.targetX} ${ends.targetY}`;
  if (shown === link.shown && edge.style === link.style) return;
  link.shown = shown;
  link.style = edge.style;
  const { line, dot } = linkLineLook(state, selected, false, edge.style);
  link.group.setAttribute('class', `react-flow__edge${selected ? ' selected' : ''}${edge.animated ? ' animated' : ''}`);
  link.line.setAttribute('d', linkPath(ends.sourceX, ends.sourceY, ends.targetX, ends.targetY));
  link.line.setAttribute('data-link-state', state);
  setStyle(link.line, line);
  const points = [
    [ends.sourceX, ends.sourceY],
    [ends.targetX, ends.targetY],
  ];
  link.dots.forEach((element, index) => {
    element.setAttribute('cx', String(points[index][0]));
    element.setAttribute('cy', String(points[index][1]));
    element.setAttribute('r', String(dot.radius));
    element.setAttribute('fill', dot.color);
    element.setAttribute('stroke-width', String(dot.stroke));
    if (dot.className) element.setAttribute('class', dot.className);
    else element.removeAttribute('class');
  });
}

const CELL_STYLE = 'position:absolute;left:0;top:0;width:1px;height:1px;overflow:visible;pointer-events:none';

/** The square of the graph a link belongs to, by its source end. */
const cellOf = (ends: LinkEnds) => `${Math.floor(ends.sourceX / LINK_CELL)} ${Math.floor(ends.sourceY / LINK_CELL)}`;

export function FarLinks({ edges }: { edges: readonly GraphEdge[] }) {
  const store = useStoreApi<GraphNode, GraphEdge>();
  // The layer's element comes with the canvas's label layer, which may come after the first draw.
  const [holder, setHolder] = useState<HTMLDivElement | null>(null);
  const drawn = useRef(new Map<string, DrawnLink>());

  // The links are spread over one SVG per square of the graph: a change in one
  // SVG has the browser repaint that SVG's links, so a drag step repaints the
  // few links near the dragged node, not every link on the canvas.
  useLayoutEffect(() => {
    if (!holder) return;
    const links = drawn.current;
    const cells = new Map<string, SVGSVGElement>();
    const cellElement = (cell: string) => {
      let svg = cells.get(cell);
      if (!svg) {
        svg = document.createElementNS(SVG, 'svg');
        svg.setAttribute('style', CELL_STYLE);
        cells.set(cell, svg);
        holder.append(svg);
      }
      return svg;
    };
    for (const link of links.values()) cellElement(link.cell).append(link.group);
    const draw = () => {
      const { nodeLookup } = store.getState();
      const kept = new Set<string>();
      for (const edge of edges) {
        const source = nodeLookup.get(edge.source);
        const target = nodeLookup.get(edge.target);
        let link = links.get(edge.id);
        if (link?.from && link.from.edge === edge && link.from.source === source && link.from.target === target) {
          kept.add(edge.id);
          continue;
        }
        const ends = edge.hidden ? null : linkEnds(edge, source, target);
        if (!ends || !source || !target) continue;
        kept.add(edge.id);
        if (!link) {
          link = newLink(edge.id);
          links.set(edge.id, link);
        }
        const cell = cellOf(ends);
        if (cell !== link.cell) {
          link.cell = cell;
          cellElement(cell).append(link.group);
        }
        link.from = { edge, source, target };
        drawLink(link, edge, ends);
      }
      for (const [id, link] of links) {
        if (kept.has(id)) continue;
        link.group.remove();
        links.delete(id);
      }
    };
    draw();
    // A pan alone moves the whole layer; anything else may have moved or measured a node.
    const unsubscribe = store.subscribe((state, previous) => {
      if (state.transform === previous.transform || state.nodes !== previous.nodes) draw();
    });
    return () => {
      unsubscribe();
      for (const svg of cells.values()) svg.remove();
    };
  }, [store, edges, holder]);

  return (
    <EdgeLabelRenderer>
      <div ref={setHolder} className="lumen-far-links" />
    </EdgeLabelRenderer>
  );
}
