// Paints the graph's nodes on the minimap. While nodes are dragged, the ones
// standing still are painted once onto a layer of their own, and each repaint
// copies that layer and paints only the moving nodes: at thousands of nodes a
// repaint then costs the few that move, not the whole graph.
import type { GraphNode } from '../../base/graphTypes';
import { replacedInPlace } from '../../graph/listChanges';
import { nodeKind } from '../../graph/nodeKind';
import { nodeSize } from '../viewport/fitView';

const MINIMAP_COLOURS: Readonly<Record<string, string>> = {
  videoGen: '#4A90D9',
  imageGen: '#9B59B6',
  imageInput: '#2ECC71',
  videoInput: '#3498DB',
};
const OTHER_COLOUR = '#555555';

export const minimapColour = (type: string | undefined): string => MINIMAP_COLOURS[type ?? ''] ?? OTHER_COLOUR;

/** How canvas coordinates map onto the minimap: (x - offsetX) / scale. */
export interface MinimapMapping {
  scale: number;
  offsetX: number;
  offsetY: number;
}

export interface MinimapSurface {
  width: number;
  height: number;
  /** Device pixels per minimap pixel. */
  ratio: number;
}

/** Paints the nodes; one path and one fill per colour, since setting the colour for each of thousands of nodes costs more than drawing them. */
function paintNodes(context: CanvasRenderingContext2D, nodes: Iterable<GraphNode>, { scale, offsetX, offsetY }: MinimapMapping): void {
  const byColour = new Map<string, Path2D>();
  for (const node of nodes) {
    const size = nodeSize(node);
    const colour = minimapColour(nodeKind(node));
    let path = byColour.get(colour);
    if (!path) byColour.set(colour, (path = new Path2D()));
    path.rect((node.position.x - offsetX) / scale, (node.position.y - offsetY) / scale, Math.max(1, size.width / scale), Math.max(1, size.height / scale));
  }
  for (const [colour, path] of byColour) {
    context.fillStyle = colour;
    context.fill(path);
  }
}

interface StillLayer {
  canvas: HTMLCanvasElement;
  /** The list it was painted from, and which of its nodes were left out as moving. */
  from: readonly GraphNode[];
  moving: ReadonlySet<string>;
  key: string;
}

/**
 * The layer serves `nodes` when every node it painted stands where it did:
 * the list differs from the one it was painted from only in nodes it left out,
 * and no other node has started moving.
 */
function layerServes(layer: StillLayer, nodes: readonly GraphNode[], moving: ReadonlySet<string>): boolean {
  for (const id of moving) if (!layer.moving.has(id)) return false;
  const replaced = replacedInPlace(layer.from, nodes);
  return replaced !== null && replaced.every((index) => layer.moving.has(nodes[index].id));
}

/** A painter for one minimap: call it with a cleared context each time the nodes are to be painted. */
export function createMinimapPainter(makeCanvas: () => HTMLCanvasElement = () => document.createElement('canvas')) {
  let layer: StillLayer | null = null;
  return (context: CanvasRenderingContext2D, nodes: readonly GraphNode[], mapping: MinimapMapping, surface: MinimapSurface): void => {
    const movingNodes = nodes.filter((node) => node.dragging === true);
    if (movingNodes.length === 0) {
      layer = null;
      paintNodes(context, nodes, mapping);
      return;
    }
    const moving = new Set(movingNodes.map((node) => node.id));
    const key = `${mapping.scale} ${mapping.offsetX} ${mapping.offsetY} ${surface.width} ${surface.height} ${surface.ratio}`;
    if (!layer || layer.key !== key || !layerServes(layer, nodes, moving)) {
      const canvas = layer?.canvas ?? makeCanvas();
      canvas.width = Math.round(surface.width * surface.ratio);
      canvas.height = Math.round(surface.height * surface.ratio);
      const still = canvas.getContext('2d');
      if (!still) {
        paintNodes(context, nodes, mapping);
        return;
      }
      still.setTransform(surface.ratio, 0, 0, surface.ratio, 0, 0);
      paintNodes(still, nodes.filter((node) => !moving.has(node.id)), mapping);
      layer = { canvas, from: nodes, moving, key };
    }
    context.drawImage(layer.canvas, 0, 0, surface.width, surface.height);
    paintNodes(context, movingNodes, mapping);
  };
}
