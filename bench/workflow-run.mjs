// The whole-workflow run at scale. For graphs of 200, 1,000 and 3,000 runnable
// nodes (independent, layered, random DAG), against a fake dispatch with seeded
// latency and failures whose results are seen at the service's status poll
// (injected poll interval), on a virtual clock, prints:
//   makespan against the ideal 3-slot list schedule (same durations, graph order),
//   the most nodes in flight, idle-slot moments (a slot free while a node was
//   ready), dependency violations, and the scheduling cost per round;
//   the same figures for a loop that re-examines every 100 ms (the simple form);
// then, with the real stores bundled into Node, the local-storage bytes written
// per progress report of a running node.
// Run: node bench/workflow-run.mjs   (SIZES=200 POLL_MS=5000 FAIL=0.1 SEED=7 REPORTS=4 SAMPLE=40)
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const uiRoot = join(import.meta.dirname, '../ui');
const require = createRequire(join(uiRoot, 'package.json'));
const sizes = (process.env.SIZES ?? '200,1000,3000').split(',').map(Number);
const POLL_MS = Number(process.env.POLL_MS ?? 5000);
const FAIL = Number(process.env.FAIL ?? 0.1);
const SEED = Number(process.env.SEED ?? 7);
const REPORTS = Number(process.env.REPORTS ?? 4);
const SAMPLE = Number(process.env.SAMPLE ?? 40);
// The 100 ms loop scans every node each turn; above this size its simulation alone takes minutes.
const SIMPLE_MAX = Number(process.env.SIMPLE_MAX ?? 1000);
const SLOTS = 3;

async function loadSchedule() {
  const ts = require('typescript');
  const source = readFileSync(join(uiRoot, 'generation/workflow/workflowSchedule.ts'), 'utf8');
  const { outputText } = ts.transpileModule(source, { compilerOptions: { module: ts.ModuleKind.ESNext, target: ts.ScriptTarget.ES2022 } });
  const dir = mkdtempSync(join(tmpdir(), 'lumen-bench-'));
  const file = join(dir, 'workflowSchedule.mjs');
  writeFileSync(file, outputText);
  try {
    return await import(file);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** Graph order is the order nodes were added; links may point either way in it. */
function makeGraph(shape, n, random) {
  const ids = Array.from({ length: n }, (_, i) => `n${i}`);
  const links = [];
  if (shape === 'layered') {
    const width = Math.max(3, Math.round(Math.sqrt(n)));
    for (let i = width; i < n; i += 1) {
      const layerStart = Math.floor(i / width) * width;
      const previous = [layerStart - width, layerStart - 1];
      const count = 1 + Math.floor(random() * 3);
      for (let k = 0; k < count; k += 1) {
        const from = previous[0] + Math.floor(random() * (previous[1] - previous[0] + 1));
        links.push({ source: ids[from], target: ids[i] });
      }
    }
  } else if (shape === 'random') {
    // A random topological order, unrelated to the graph order; ~2 links per node.
    const topo = [...ids].sort(() => random() - 0.5);
    for (let i = 1; i < n; i += 1) {
      const count = Math.floor(random() * 4);
      for (let k = 0; k < count; k += 1) links.push({ source: topo[Math.floor(random() * i)], target: topo[i] });
    }
  }
  // Durations as the run sees them: a result shows at the first status poll after it is ready.
  const durations = new Map();
  const fails = new Set();
  for (const id of ids) {
    if (random() < FAIL) {
      fails.add(id);
      durations.set(id, POLL_MS);
    } else {
      const work = 2000 + Math.floor(-Math.log(1 - random()) * 15000); // 2 s plus an exponential tail
      durations.set(id, Math.ceil(work / POLL_MS) * POLL_MS);
    }
  }
  return { ids, links, durations, fails };
}

/** Discrete-event clock: timers fire in time order; each firing is followed by a full microtask drain. */
function virtualClock() {
  let now = 0;
  let seq = 0;
  const queue = [];
  const push = (item) => {
    queue.push(item);
    let i = queue.length - 1;
    while (i > 0) {
      const p = (i - 1) >> 1;
      if (queue[p].time < item.time || (queue[p].time === item.time && queue[p].seq < item.seq)) break;
      queue[i] = queue[p];
      i = p;
    }
    queue[i] = item;
  };
  const pop = () => {
    const top = queue[0];
    const last = queue.pop();
    if (queue.length > 0) {
      let i = 0;
      for (;;) {
        const l = 2 * i + 1;
        if (l >= queue.length) break;
        const r = l + 1;
        const less = (a, b) => a.time < b.time || (a.time === b.time && a.seq < b.seq);
        const c = r < queue.length && less(queue[r], queue[l]) ? r : l;
        if (!less(queue[c], last)) break;
        queue[i] = queue[c];
        i = c;
      }
      queue[i] = last;
    }
    return top;
  };
  return {
    now: () => now,
    after: (ms, fire) => push({ time: now + ms, seq: seq++, fire }),
    sleep: (ms) => new Promise((resolve) => push({ time: now + ms, seq: seq++, fire: resolve })),
    async run(onTurn) {
      while (queue.length > 0) {
        const item = pop();
        now = item.time;
        item.fire();
        await new Promise((resolve) => setImmediate(resolve));
        onTurn?.();
      }
    },
  };
}

function depsOf(ids, links) {
  const deps = new Map(ids.map((id) => [id, []]));
  for (const { source, target } of links) if (!deps.get(target).includes(source)) deps.get(target).push(source);
  return deps;
}

/** The ideal schedule: 3 slots, list order = graph order, a slot refilled the moment a node ends. */
function idealMakespan(ids, deps, durations) {
  const index = new Map(ids.map((id, i) => [id, i]));
  const waiting = ids.map((id) => deps.get(id).length);
  const dependants = ids.map(() => []);
  ids.forEach((id, i) => deps.get(id).forEach((dep) => dependants[index.get(dep)].push(i)));
  const ready = [];
  waiting.forEach((w, i) => w === 0 && ready.push(i));
  const running = []; // [endTime, i]
  let now = 0;
  let done = 0;
  while (done < ids.length) {
    ready.sort((a, b) => a - b);
    while (running.length < SLOTS && ready.length > 0) {
      const i = ready.shift();
      running.push([now + durations.get(ids[i]), i]);
    }
    running.sort((a, b) => a[0] - b[0]);
    const [end] = running[0];
    now = end;
    while (running.length > 0 && running[0][0] === now) {
      const [, i] = running.shift();
      done += 1;
      for (const next of dependants[i]) if (--waiting[next] === 0) ready.push(next);
    }
  }
  return now;
}

/** Wraps a dispatch on the virtual clock and checks the rules after every turn. */
function observedDispatch(ids, deps, durations, fails, clock) {
  const finished = new Set();
  const started = new Set();
  let inFlight = 0;
  let maxInFlight = 0;
  let dependencyViolations = 0;
  let idleSlotTurns = 0;
  const dispatch = (id) => {
    if (!deps.get(id).every((dep) => finished.has(dep))) dependencyViolations += 1;
    started.add(id);
    inFlight += 1;
    maxInFlight = Math.max(maxInFlight, inFlight);
    return new Promise((resolve, reject) =>
      clock.after(durations.get(id), () => {
        inFlight -= 1;
        finished.add(id);
        if (fails.has(id)) reject(new Error('service failure'));
        else resolve();
      }),
    );
  };
  const check = () => {
    if (inFlight >= SLOTS) return;
    const readyWaiting = ids.some((id) => !started.has(id) && deps.get(id).every((dep) => finished.has(dep)));
    if (readyWaiting) idleSlotTurns += 1;
  };
  return { dispatch, check, figures: () => ({ maxInFlight, dependencyViolations, idleSlotTurns, finished: finished.size }) };
}

/** The simple form: start what fits, pause 100 ms, look again; wait on a running node when nothing is ready. */
async function pollingLoop(ids, deps, dispatch, sleep) {
  const finished = new Set();
  const running = new Map();
  let rounds = 0;
  while (finished.size < ids.length) {
    rounds += 1;
    const ready = ids.filter((id) => !finished.has(id) && !running.has(id) && deps.get(id).every((dep) => finished.has(dep)));
    if (ready.length === 0 && running.size > 0) {
      await Promise.race(running.values());
      continue;
    }
    if (ready.length === 0) break;
    for (const id of ready.slice(0, SLOTS - running.size)) {
      const done = Promise.resolve(dispatch(id))
        .catch(() => undefined)
        .finally(() => {
          finished.add(id);
          running.delete(id);
        });
      running.set(id, done);
    }
    await sleep(100);
  }
  return rounds;
}

/** Pure scheduling work per round: a dispatch that ends at once, timed on the wall clock. */
async function costPerRound(schedule, ids, deps) {
  const started = performance.now();
  await schedule.runSchedule(ids, deps, () => Promise.resolve(), {
    onStart: (_id, completed, running) => void [completed, running.length],
    onFinish: (_id, completed, running) => void [completed, running.length],
  });
  return ((performance.now() - started) * 1000) / ids.length;
}

async function pollingCostPerRound(ids, deps) {
  const started = performance.now();
  const rounds = await pollingLoop(ids, deps, () => Promise.resolve(), () => Promise.resolve());
  return { perRound: ((performance.now() - started) * 1000) / rounds, rounds };
}

async function scheduleFigures(schedule) {
  const rows = [];
  for (const n of sizes) {
    for (const shape of ['independent', 'layered', 'random']) {
      const random = mulberry32(SEED * 1000 + n);
      const { ids, links, durations, fails } = makeGraph(shape, n, random);
      const deps = schedule.dependenciesOf(ids, links);
      const ideal = idealMakespan(ids, depsOf(ids, links), durations);
      if (schedule.findCycle(ids, deps)) throw new Error('generated graph has a cycle');

      const clock = virtualClock();
      const seen = observedDispatch(ids, deps, durations, fails, clock);
      const outcome = schedule.runSchedule(ids, deps, seen.dispatch);
      await clock.run(seen.check);
      const { finished } = await outcome;
      const makespan = clock.now();

      let simple = { ratio: NaN, idle: NaN, cost: NaN };
      if (n <= SIMPLE_MAX) {
        const simpleClock = virtualClock();
        const simpleSeen = observedDispatch(ids, deps, durations, fails, simpleClock);
        const simpleRun = pollingLoop(ids, deps, simpleSeen.dispatch, simpleClock.sleep);
        await simpleClock.run(simpleSeen.check);
        await simpleRun;
        const simpleCost = await pollingCostPerRound(ids, depsOf(ids, links));
        simple = { ratio: simpleClock.now() / ideal, idle: simpleSeen.figures().idleSlotTurns, cost: simpleCost.perRound };
      }

      const cost = await costPerRound(schedule, ids, deps);
      rows.push({
        n,
        shape,
        links: links.length,
        failures: fails.size,
        finished,
        ideal,
        makespan,
        ratio: makespan / ideal,
        ...seen.figures(),
        cost,
        simpleRatio: simple.ratio,
        simpleIdle: simple.idle,
        simpleCost: simple.cost,
      });
    }
  }
  return rows;
}

function meteredStorage(meter) {
  const items = new Map();
  return {
    getItem: (key) => (items.has(key) ? items.get(key) : null),
    setItem: (key, value) => {
      const text = String(value);
      meter.bytes += Buffer.byteLength(text);
      meter.writes += 1;
      meter.sizes.set(key, Buffer.byteLength(text));
      items.set(key, text);
    },
    removeItem: (key) => items.delete(key),
    clear: () => items.clear(),
    key: (i) => [...items.keys()][i] ?? null,
    get length() {
      return items.size;
    },
  };
}

async function storageFigures() {
  const { build } = await import(require.resolve('vite'));
  const output = await build({
    root: uiRoot,
    configFile: false,
    logLevel: 'silent',
    define: { 'process.env.NODE_ENV': JSON.stringify('production') },
    build: { write: false, minify: false, lib: { entry: join(import.meta.dirname, 'workflow-run-storage.ts'), formats: ['es'], fileName: 'storage' } },
  });
  const [result] = Array.isArray(output) ? output : [output];
  const dir = mkdtempSync(join(tmpdir(), 'lumen-bench-'));
  const file = join(dir, 'storage.mjs');
  writeFileSync(file, result.output[0].code);

  const meter = { bytes: 0, writes: 0, sizes: new Map() };
  globalThis.window = globalThis;
  globalThis.addEventListener ??= () => undefined;
  globalThis.removeEventListener ??= () => undefined;
  globalThis.localStorage = meteredStorage(meter);
  const quiet = { log: console.log, info: console.info, warn: console.warn, error: console.error, debug: console.debug };
  const rows = [];
  try {
    const { runStorageBench } = await import(file);
    for (const n of sizes) {
      for (const level of Object.keys(quiet)) console[level] = () => undefined;
      try {
        meter.bytes = 0;
        meter.writes = 0;
        rows.push(await runStorageBench(n, REPORTS, SAMPLE, meter));
      } finally {
        Object.assign(console, quiet);
      }
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  return rows;
}

const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const schedule = await loadSchedule();
console.log(`whole-workflow run: ${SLOTS} slots, poll ${POLL_MS} ms, failure rate ${FAIL}, seed ${SEED}`);
console.log('nodes  shape        links  fail  makespan/ideal  max  idle  dep-viol  cost/round | 100ms loop: makespan/ideal  idle  cost/round');
for (const row of await scheduleFigures(schedule)) {
  console.log(
    [
      String(row.n).padStart(5),
      row.shape.padEnd(11),
      String(row.links).padStart(6),
      String(row.failures).padStart(5),
      `${(row.ideal / 1000).toFixed(0)} s ${row.ratio.toFixed(4)}`.padStart(15),
      String(row.maxInFlight).padStart(4),
      String(row.idleSlotTurns).padStart(5),
      String(row.dependencyViolations).padStart(9),
      `${row.cost.toFixed(1)} µs`.padStart(11),
      '|',
      (Number.isNaN(row.simpleRatio) ? '-' : row.simpleRatio.toFixed(4)).padStart(26),
      (Number.isNaN(row.simpleIdle) ? '-' : String(row.simpleIdle)).padStart(5),
      (Number.isNaN(row.simpleCost) ? '-' : `${row.simpleCost.toFixed(1)} µs`).padStart(11),
    ].join(' '),
  );
  if (row.finished !== row.n || row.maxInFlight > SLOTS || row.dependencyViolations > 0) throw new Error(`rule broken: ${JSON.stringify(row)}`);
}

console.log(`\nlocal storage per progress report (real stores; ${SAMPLE} nodes spread over the run report ${REPORTS} times each, the task list at its end-of-run size)`);
console.log('nodes  reports  writes/report  bytes/report  canvas record  task record');
for (const row of await storageFigures()) {
  console.log(
    [
      String(row.nodes).padStart(5),
      String(row.progressReports).padStart(8),
      (row.writesDuringReports / row.progressReports).toFixed(2).padStart(14),
      kb(row.bytesDuringReports / row.progressReports).padStart(13),
      kb(row.canvasBytes).padStart(14),
      kb(row.tasksBytes).padStart(12),
    ].join(' '),
  );
}
