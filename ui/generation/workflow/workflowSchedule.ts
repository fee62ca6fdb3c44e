// The order of a whole-workflow run: which node may start when, at most a few at
// a time. Pure and self-contained (no imports) so benchmarks can load it alone.

export interface LinkLike {
  source: string;
  target: string;
}

/** For each runnable node, the runnable sources of its incoming links, in link order, without repeats. */
export function dependenciesOf(runnable: readonly string[], links: readonly LinkLike[]): Map<string, string[]> {
  const deps = new Map<string, string[]>(runnable.map((id) => [id, []]));
  for (const link of links) {
    const list = deps.get(link.target);
    if (list && deps.has(link.source) && !list.includes(link.source)) list.push(link.source);
  }
  return deps;
}

/**
 * The first cycle a depth-first walk meets, starting from each unvisited node in
 * the given order and following dependencies in order; the path from the node
 * met again to the present one. Null when there is none. Iterative, so a long
 * chain cannot overflow the stack.
 */
export function findCycle(order: readonly string[], deps: ReadonlyMap<string, readonly string[]>): string[] | null {
  const state = new Map<string, 'path' | 'done'>();
  for (const root of order) {
    if (state.has(root)) continue;
    const path: string[] = [root];
    const next: number[] = [0];
    state.set(root, 'path');
    while (path.length > 0) {
      const current = path[path.length - 1];
      const list = deps.get(current) ?? [];
      const i = next[next.length - 1];
      if (i >= list.length) {
        state.set(current, 'done');
        path.pop();
        next.pop();
        continue;
      }
      next[next.length - 1] = i + 1;
      const dep = list[i];
      const seen = state.get(dep);
      if (seen === 'path') return path.slice(path.indexOf(dep));
      if (seen === 'done' || !deps.has(dep)) continue;
      state.set(dep, 'path');
      path.push(dep);
      next.push(0);
    }
  }
  return null;
}

/** A min-heap of graph positions: the ready node that comes first in the graph is taken first. */
class PositionHeap {
  private items: number[] = [];

  get size(): number {
    return this.items.length;
  }

  push(value: number): void {
    const items = this.items;
    items.push(value);
    let i = items.length - 1;
    while (i > 0) {
      const parent = (i - 1) >> 1;
      if (items[parent] <= value) break;
      items[i] = items[parent];
      i = parent;
    }
    items[i] = value;
  }

  pop(): number | undefined {
    const items = this.items;
    if (items.length === 0) return undefined;
    const top = items[0];
    const last = items.pop()!;
    if (items.length > 0) {
      let i = 0;
      for (;;) {
        const left = 2 * i + 1;
        if (left >= items.length) break;
        const right = left + 1;
        const child = right < items.length && items[right] < items[left] ? right : left;
        if (items[child] >= last) break;
        items[i] = items[child];
        i = child;
      }
      items[i] = last;
    }
    return top;
  }
}

export interface ScheduleOptions {
  /** Most nodes running at once. */
  slots?: number;
  /** A node is about to be dispatched; `running` includes it. */
  onStart?(id: string, finished: number, running: readonly string[]): void;
  /** A node's dispatch ended (either way); `running` no longer includes it. */
  onFinish?(id: string, finished: number, running: readonly string[]): void;
  /** The dispatch threw or rejected; the node still counts as finished. */
  onDispatchError?(id: string, error: unknown): void;
}

export interface ScheduleOutcome {
  finished: number;
  /** Nodes left that could never become ready (only when the dependencies were not acyclic). */
  stalled: string[];
}

export const DEFAULT_SLOTS = 3;

/**
 * Runs every node of `order` once its dependencies have finished, at most
 * `slots` at a time, ready nodes in graph order. A slot is refilled as soon as
 * any running node ends. A failed node counts as finished, so the nodes after
 * it still run.
 */
export function runSchedule(
  order: readonly string[],
  deps: ReadonlyMap<string, readonly string[]>,
  dispatch: (id: string) => unknown,
  options: ScheduleOptions = {},
): Promise<ScheduleOutcome> {
  const slots = Math.max(1, options.slots ?? DEFAULT_SLOTS);
  const position = new Map(order.map((id, i) => [id, i]));
  const waitingOn = new Array<number>(order.length).fill(0);
  const dependants: number[][] = order.map(() => []);
  order.forEach((id, i) => {
    for (const dep of new Set(deps.get(id) ?? [])) {
      const from = position.get(dep);
      if (from === undefined) continue;
      waitingOn[i] += 1;
      dependants[from].push(i);
    }
  });

  const ready = new PositionHeap();
  waitingOn.forEach((count, i) => {
    if (count === 0) ready.push(i);
  });
  const running = new Set<string>();
  let finished = 0;

  return new Promise<ScheduleOutcome>((resolve) => {
    const settleIfDone = () => {
      if (finished === order.length) {
        resolve({ finished, stalled: [] });
      } else if (running.size === 0 && ready.size === 0) {
        resolve({ finished, stalled: order.filter((_, i) => waitingOn[i] > 0) });
      }
    };

    const end = (i: number) => {
      const id = order[i];
      finished += 1;
      running.delete(id);
      options.onFinish?.(id, finished, [...running]);
      for (const next of dependants[i]) {
        waitingOn[next] -= 1;
        if (waitingOn[next] === 0) ready.push(next);
      }
      fill();
      settleIfDone();
    };

    const start = (i: number) => {
      const id = order[i];
      running.add(id);
      options.onStart?.(id, finished, [...running]);
      let outcome: unknown;
      try {
        outcome = dispatch(id);
      } catch (error) {
        outcome = Promise.reject(error);
      }
      Promise.resolve(outcome).then(
        () => end(i),
        (error: unknown) => {
          options.onDispatchError?.(id, error);
          end(i);
        },
      );
    };

    const fill = () => {
      while (running.size < slots && ready.size > 0) start(ready.pop()!);
    };

    fill();
    settleIfDone();
  });
}
