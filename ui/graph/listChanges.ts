// Most changes of the node list replace a few nodes where they stand (a drag
// step, a run's result written into a node): the new list holds the same
// nodes in the same order. Readers that keep something per node follow such a
// change by looking at the replaced nodes only.

/**
 * The places where `next` holds another object than `previous`, when both
 * hold the same nodes in the same order. Null when a node was added, removed
 * or moved in the list, or when more than `limit` were replaced.
 */
export function replacedInPlace<N extends { id: string }>(previous: readonly N[], next: readonly N[], limit = Infinity): number[] | null {
  if (previous.length !== next.length) return null;
  const replaced: number[] = [];
  for (let index = 0; index < next.length; index += 1) {
    if (next[index] === previous[index]) continue;
    if (next[index].id !== previous[index].id || replaced.length === limit) return null;
    replaced.push(index);
  }
  return replaced;
}
