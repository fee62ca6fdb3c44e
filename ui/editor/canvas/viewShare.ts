// Which nodes and links the canvas holds and draws for the windows around the
// view (see viewWindow.ts). Worked out over the whole graph when the windows,
// the links or the node list's make-up change; a change of a few nodes (a drag
// step) is followed from the last share by looking at those nodes and their
// links only, so a step costs the same at ten thousand nodes as at ten.
import { incomingEdges, nodeById, outgoingEdges } from '../../graph/graphIndex';
import { replacedInPlace } from '../../graph/listChanges';
import { hasSize, nodeMeets, sameSet, spanMeets, type Box, type LinkLike, type PlacedNode } from './viewWindow';

export interface ShareRules {
  /** Whether the canvas knows where the node's handles are now (its links can be drawn). */
  handlesKnown(id: string): boolean;
  /** Nodes drawn wherever they are (holding the focus). */
  pinned(id: string): boolean;
}

/** Drawn; held but left out of the drawing; not held. */
type Place = 'drawn' | 'hidden' | 'kept';

/** What a share was worked out from, so that the next one can follow on from it. */
interface ShareBasis {
  nodes: readonly PlacedNode[];
  edges: readonly LinkLike[];
  drawing: Box;
  holding: Box;
  places: Map<string, Place>;
  /** The drawn links, and for each node how many of them end at it. */
  drawnLinks: Set<string>;
  linkCounts: Map<string, number>;
  /** Set once a later share has taken over the maps above, which it changes. */
  spent: boolean;
}

export interface Share<N, E> {
  /** The nodes to hand the canvas. */
  held: N[];
  /** Of those, the ones left out of the drawing. */
  offWindow: Set<string>;
  /** The nodes the canvas does not hold. */
  kept: N[];
  /** The links to hand the canvas. */
  edges: E[];
  basis?: ShareBasis;
}

/** Beyond this many changed nodes the share is worked out afresh. */
const FOLLOWED_CHANGES = 64;

/**
 * Gathers a list that is often the same as last time: while every item is
 * the one `previous` has at that place, nothing new is made, and the result
 * is `previous` itself.
 */
function steadyList<T>(previous: readonly T[] | undefined) {
  let made: T[] | null = null;
  let count = 0;
  return {
    push(item: T) {
      if (made) made.push(item);
      else if (previous?.[count] !== item) {
        made = previous ? previous.slice(0, count) : [];
        made.push(item);
      }
      count += 1;
    },
    list(): T[] {
      if (made) return made;
      if (previous && previous.length === count) return previous as T[];
      return previous ? previous.slice(0, count) : [];
    },
  };
}

/**
 * A node without a size (new, never measured) is drawn, so the canvas can
 * measure it; so is a node being dragged or holding the focus. A node is held
 * when drawn, at the end of a drawn link, selected (a drag moves them all) or
 * in the holding window. A held node is left out of the drawing only once the
 * canvas knows its handles, which it must to draw its links.
 */
function placeOf(node: PlacedNode & { selected?: boolean }, linked: boolean, drawing: Box, holding: Box, rules: ShareRules): Place {
  const drawn = !hasSize(node) || node.dragging === true || rules.pinned(node.id) || nodeMeets(node, drawing);
  if (drawn) return 'drawn';
  if (!linked && !node.selected && !nodeMeets(node, holding)) return 'kept';
  return rules.handlesKnown(node.id) ? 'hidden' : 'drawn';
}

function linkDrawn(edge: LinkLike, nodes: readonly PlacedNode[], drawing: Box): boolean {
  const source = nodeById(nodes, edge.source);
  const target = nodeById(nodes, edge.target);
  return source !== undefined && target !== undefined && spanMeets(source, target, drawing);
}

const count = (counts: Map<string, number>, id: string, by: number) => counts.set(id, (counts.get(id) ?? 0) + by);

/** The share of the whole graph, with lists equal to those of `previous` given back as they were. */
function freshShare<N extends PlacedNode & { selected?: boolean }, E extends LinkLike>(
  nodes: readonly N[],
  edges: readonly E[],
  drawing: Box,
  holding: Box,
  rules: ShareRules,
  previous?: Share<N, E>,
): Share<N, E> {
  const drawnLinks = new Set<string>();
  const linkCounts = new Map<string, number>();
  const drawnEdges = steadyList(previous?.edges);
  for (const edge of edges) {
    if (!linkDrawn(edge, nodes, drawing)) continue;
    drawnLinks.add(edge.id);
    count(linkCounts, edge.source, 1);
    count(linkCounts, edge.target, 1);
    drawnEdges.push(edge);
  }
  const places = new Map<string, Place>();
  const held = steadyList(previous?.held);
  const kept = steadyList(previous?.kept);
  const offWindow = new Set<string>();
  for (const node of nodes) {
    const place = placeOf(node, linkCounts.has(node.id), drawing, holding, rules);
    places.set(node.id, place);
    if (place === 'kept') kept.push(node);
    else held.push(node);
    if (place === 'hidden') offWindow.add(node.id);
  }
  return {
    held: held.list(),
    offWindow: previous && sameSet(offWindow, previous.offWindow) ? previous.offWindow : offWindow,
    kept: kept.list(),
    edges: drawnEdges.list(),
    basis: { nodes, edges, drawing, holding, places, drawnLinks, linkCounts, spent: false },
  };
}

/** `list` with the changed nodes' new objects in place of the old ones. */
function withReplaced<N extends PlacedNode>(list: N[], changed: ReadonlyMap<string, N>): N[] {
  let next: N[] | null = null;
  list.forEach((node, index) => {
    const replacement = changed.get(node.id);
    if (replacement === undefined || replacement === node) return;
    next ??= list.slice();
    next[index] = replacement;
  });
  return next ?? list;
}

/**
 * The share after a few nodes changed: their links are looked at again, and
 * the places of those nodes and of the nodes at the other end of a link that
 * came into or left the drawing. Null when it cannot follow on.
 */
function followedShare<N extends PlacedNode & { selected?: boolean }, E extends LinkLike>(
  nodes: readonly N[],
  edges: readonly E[],
  drawing: Box,
  holding: Box,
  rules: ShareRules,
  previous: Share<N, E>,
): Share<N, E> | null {
  const basis = previous.basis;
  if (!basis || basis.spent || basis.edges !== edges || basis.drawing !== drawing || basis.holding !== holding) return null;
  const changed = replacedInPlace(basis.nodes, nodes, FOLLOWED_CHANGES)?.map((index) => nodes[index]);
  if (!changed) return null;
  basis.spent = true;
  const { places, drawnLinks, linkCounts } = basis;

  const looked = new Set<string>();
  const touched = new Set(changed.map((node) => node.id));
  let linksMoved = false;
  for (const node of changed) {
    for (const edge of [...incomingEdges(edges, node.id), ...outgoingEdges(edges, node.id)]) {
      if (looked.has(edge.id)) continue;
      looked.add(edge.id);
      const drawn = linkDrawn(edge, nodes, drawing);
      if (drawn === drawnLinks.has(edge.id)) continue;
      linksMoved = true;
      if (drawn) drawnLinks.add(edge.id);
      else drawnLinks.delete(edge.id);
      for (const end of [edge.source, edge.target]) {
        count(linkCounts, end, drawn ? 1 : -1);
        if (linkCounts.get(end) === 0) linkCounts.delete(end);
        touched.add(end);
      }
    }
  }

  let heldChanged = false;
  let offChanged = false;
  for (const id of touched) {
    const node = nodeById(nodes, id);
    if (!node) continue;
    const before = places.get(id);
    const after = placeOf(node, linkCounts.has(id), drawing, holding, rules);
    if (before === after) continue;
    places.set(id, after);
    heldChanged ||= before === 'kept' || after === 'kept';
    offChanged ||= before === 'hidden' || after === 'hidden';
  }

  const next: Share<N, E> = {
    held: previous.held,
    offWindow: previous.offWindow,
    kept: previous.kept,
    edges: linksMoved ? edges.filter((edge) => drawnLinks.has(edge.id)) : previous.edges,
    basis: { ...basis, nodes, spent: false },
  };
  if (heldChanged) {
    next.held = nodes.filter((node) => places.get(node.id) !== 'kept');
    next.kept = nodes.filter((node) => places.get(node.id) === 'kept');
  } else if (changed.length > 0) {
    const byId = new Map(changed.map((node) => [node.id, node]));
    next.held = withReplaced(previous.held, byId);
    next.kept = withReplaced(previous.kept, byId);
  }
  if (offChanged) next.offWindow = new Set([...places].filter(([, place]) => place === 'hidden').map(([id]) => id));
  return next;
}

/**
 * Which nodes and links the canvas holds and draws, for the drawing window
 * `drawing` and the wider holding window `holding`. Given the last share
 * (`previous`), a change of a few nodes is followed on from it, and lists
 * that stay the same are given back as they were.
 */
export function shareOut<N extends PlacedNode & { selected?: boolean }, E extends LinkLike>(
  nodes: readonly N[],
  edges: readonly E[],
  drawing: Box,
  holding: Box,
  rules: ShareRules,
  previous?: Share<N, E>,
): Share<N, E> {
  return (previous && followedShare(nodes, edges, drawing, holding, rules, previous)) ?? freshShare(nodes, edges, drawing, holding, rules, previous);
}
