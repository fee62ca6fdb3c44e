import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { dependenciesOf, findCycle, runSchedule } from './workflowSchedule';

/** A dispatch whose nodes end after the given milliseconds on the fake clock; failures reject. */
function timedDispatch(durations: Record<string, number>, failing: string[] = []) {
  const log: string[] = [];
  let inFlight = 0;
  let maxInFlight = 0;
  const dispatch = (id: string) => {
    log.push(`start ${id}`);
    inFlight += 1;
    maxInFlight = Math.max(maxInFlight, inFlight);
    return new Promise<void>((resolve, reject) =>
      setTimeout(() => {
        inFlight -= 1;
        log.push(`end ${id}`);
        if (failing.includes(id)) reject(new Error(`${id} broke`));
        else resolve();
      }, durations[id] ?? 1000),
    );
  };
  return { dispatch, log, started: () => log.filter((line) => line.startsWith('start')).map((line) => line.slice(6)), max: () => maxInFlight };
}

describe('workflow schedule', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('starts three of five independent nodes, then each of the other two as soon as a slot frees', async () => {
    const ids = ['a', 'b', 'c', 'd', 'e'];
    const run = timedDispatch({ a: 1000, b: 300, c: 2000, d: 500, e: 500 });
    const done = runSchedule(ids, dependenciesOf(ids, []), run.dispatch);
    expect(run.started()).toEqual(['a', 'b', 'c']);
    await vi.advanceTimersByTimeAsync(299);
    expect(run.started()).toEqual(['a', 'b', 'c']);
    await vi.advanceTimersByTimeAsync(1);
    // b ended at 300: d takes its slot at once, not after the others of its level.
    expect(run.started()).toEqual(['a', 'b', 'c', 'd']);
    await vi.advanceTimersByTimeAsync(500);
    expect(run.started()).toEqual(['a', 'b', 'c', 'd', 'e']);
    await vi.runAllTimersAsync();
    await expect(done).resolves.toEqual({ finished: 5, stalled: [] });
    expect(run.max()).toBe(3);
  });

  it('runs B after A even when A fails, and reports the failure', async () => {
    const ids = ['b', 'a'];
    const run = timedDispatch({ a: 100, b: 100 }, ['a']);
    const failures: string[] = [];
    const done = runSchedule(ids, dependenciesOf(ids, [{ source: 'a', target: 'b' }]), run.dispatch, {
      onDispatchError: (id, error) => failures.push(`${id}: ${(error as Error).message}`),
    });
    await vi.runAllTimersAsync();
    await expect(done).resolves.toEqual({ finished: 2, stalled: [] });
    expect(run.log).toEqual(['start a', 'end a', 'start b', 'end b']);
    expect(failures).toEqual(['a: a broke']);
  });

  it('counts a dispatch that throws at once as finished and goes on', async () => {
    const ids = ['a', 'b'];
    const order: string[] = [];
    const dispatch = (id: string) => {
      order.push(id);
      if (id === 'a') throw new Error('sync');
      return Promise.resolve();
    };
    const done = runSchedule(ids, dependenciesOf(ids, [{ source: 'a', target: 'b' }]), dispatch);
    await vi.runAllTimersAsync();
    await expect(done).resolves.toEqual({ finished: 2, stalled: [] });
    expect(order).toEqual(['a', 'b']);
  });

  it('reports progress: the running list as each node starts and ends', async () => {
    const ids = ['a', 'b'];
    const run = timedDispatch({ a: 100, b: 200 });
    const seen: string[] = [];
    const done = runSchedule(ids, dependenciesOf(ids, []), run.dispatch, {
      onStart: (id, finished, running) => seen.push(`+${id} ${finished} [${running}]`),
      onFinish: (id, finished, running) => seen.push(`-${id} ${finished} [${running}]`),
    });
    await vi.runAllTimersAsync();
    await done;
    expect(seen).toEqual(['+a 0 [a]', '+b 0 [a,b]', '-a 1 [b]', '-b 2 []']);
  });

  it('keeps to the graph order among ready nodes and to every dependency in a diamond', async () => {
    // d depends on b and c, which depend on a; e is free.
    const ids = ['d', 'c', 'b', 'a', 'e'];
    const links = [
      { source: 'a', target: 'b' },
      { source: 'a', target: 'c' },
      { source: 'b', target: 'd' },
      { source: 'c', target: 'd' },
      { source: 'c', target: 'd' },
    ];
    const run = timedDispatch({ a: 100, b: 100, c: 300, d: 100, e: 1000 });
    const done = runSchedule(ids, dependenciesOf(ids, links), run.dispatch, { slots: 2 });
    expect(run.started()).toEqual(['a', 'e']);
    await vi.runAllTimersAsync();
    await done;
    expect(run.started()).toEqual(['a', 'e', 'c', 'b', 'd']);
    expect(run.log.indexOf('start d')).toBeGreaterThan(run.log.indexOf('end c'));
  });
});

describe('dependencies and cycles', () => {
  it('takes only runnable sources, once each', () => {
    const deps = dependenciesOf(['a', 'b'], [
      { source: 'p', target: 'a' },
      { source: 'a', target: 'b' },
      { source: 'a', target: 'b' },
      { source: 'b', target: 'x' },
    ]);
    expect([...deps]).toEqual([['a', []], ['b', ['a']]]);
  });

  it.each([
    ['A -> B -> A', ['a', 'b'], [['a', 'b'], ['b', 'a']], ['a', 'b']],
    ['a self link', ['a'], [['a', 'a']], ['a']],
    ['a cycle behind a chain', ['x', 'a', 'b', 'c'], [['a', 'x'], ['b', 'a'], ['c', 'b'], ['a', 'c']], ['a', 'b', 'c']],
    ['a diamond', ['a', 'b', 'c', 'd'], [['a', 'b'], ['a', 'c'], ['b', 'd'], ['c', 'd']], null],
  ])('%s', (_name, ids, links, cycle) => {
    const deps = dependenciesOf(ids, links.map(([source, target]) => ({ source, target })));
    expect(findCycle(ids, deps)).toEqual(cycle);
  });

  it('walks a chain of 20,000 nodes without overflowing', () => {
    const ids = Array.from({ length: 20_000 }, (_, i) => `n${i}`);
    const links = ids.slice(1).map((id, i) => ({ source: id, target: ids[i] }));
    expect(findCycle(ids, dependenciesOf(ids, links))).toBeNull();
  });
});
