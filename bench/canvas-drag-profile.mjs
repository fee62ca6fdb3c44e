// Where the page's time goes while a node is dragged at zoom 1 on a large
// graph: a sampling CPU profile of the drag, taken in Debian's Chromium
// (through playwright-core) on an unminified build of the interface, so the
// functions keep their names. It prints the functions and the source files
// with the most time of their own, per drag step. The page's JavaScript does
// the same work in WebKit; paint and compositing differ, so frame times are
// measured in the real program (bench/canvas-real.mjs), not here.
// Run:  node bench/canvas-drag-profile.mjs
//   NODES=2000 STEPS=120 GROUP=0 (GROUP=20 drags 20 selected nodes together)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { canvasRecord, gridGraph } from '../ui/test/e2e/graphFixtures.mjs';
import { openApp, startStaticServer } from '../ui/test/e2e/harness.mjs';

const NODES = Number(process.env.NODES ?? 2000);
const STEPS = Number(process.env.STEPS ?? 120);
const GROUP = Number(process.env.GROUP ?? 0);
const TOP = Number(process.env.TOP ?? 30);
// ALLOC=1: where the drag allocates memory (a sampling heap profile) instead of where it spends time.
const ALLOC = process.env.ALLOC === '1';
const DENSE_GRID = { columns: 40, gapX: 300, gapY: 220 };
const uiDir = resolve(import.meta.dirname, '../ui');

// The source maps' reader the build tools already bring.
const { TraceMap, originalPositionFor } = createRequire(join(uiDir, 'package.json'))('@jridgewell/trace-mapping');

const outDir = mkdtempSync(join(tmpdir(), 'lumen-profile-ui-'));
execFileSync('npx', ['vite', 'build', '--minify', 'false', '--sourcemap', 'true', '--outDir', outDir, '--emptyOutDir', '--logLevel', 'warn'], { cwd: uiDir, stdio: 'inherit' });

// In the page: a drag of `steps` mouse moves, one per frame, of the node under
// a free point of a node near the view's centre (a selected one for a group).
const DRAG = async ([steps, group]) => {
  const frame = () => new Promise((done) => requestAnimationFrame(done));
  const pane = document.querySelector('.react-flow__pane').getBoundingClientRect();
  const nodes = Array.from(document.querySelectorAll('.react-flow__node')).filter((node) => !group || node.classList.contains('selected'));
  let grip = null;
  for (const node of nodes) {
    const box = node.getBoundingClientRect();
    const x = box.left + 20;
    const y = box.top + 12;
    if (x < pane.left + 100 || y < pane.top + 100 || x > pane.right - 400 || y > pane.bottom - 100) continue;
    if (document.elementFromPoint(x, y)?.closest('.react-flow__node') !== node) continue;
    grip = { x, y };
    break;
  }
  if (!grip) throw new Error('no node to grab');
  let { x, y } = grip;
  document.elementFromPoint(x, y).dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true, clientX: x, clientY: y, button: 0, buttons: 1, view: window }));
  const times = [];
  let last = performance.now();
  for (let step = 1; step <= steps; step += 1) {
    x += Math.floor((step - 1) / 15) % 2 ? -15 : 15;
    y += step % 2 ? 2 : -2;
    window.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, cancelable: true, clientX: x, clientY: y, buttons: 1, view: window }));
    await frame();
    const now = performance.now();
    times.push(now - last);
    last = now;
  }
  window.dispatchEvent(new MouseEvent('mouseup', { bubbles: true, clientX: x, clientY: y, button: 0, view: window }));
  times.sort((a, b) => a - b);
  return { p50: times[Math.floor(times.length / 2)], p95: times[Math.floor(times.length * 0.95)] };
};

// In the page: the view centred at zoom 1 on the given point, through the node search.
const CENTRE_ON = async ([id, label]) => {
  const frame = () => new Promise((done) => requestAnimationFrame(done));
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'p', ctrlKey: true, bubbles: true, cancelable: true }));
  let field;
  while (!(field = document.querySelector('[data-testid="node-search"] input'))) await frame();
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, label);
  field.dispatchEvent(new Event('input', { bubbles: true }));
  let row;
  while (!(row = Array.from(document.querySelectorAll('[data-testid="node-search-row"]')).find((candidate) => candidate.textContent.includes('ID: ' + id.slice(0, 8) + '...')))) await frame();
  row.click();
  for (let still = 0, last = ''; still < 20; ) {
    await frame();
    const now = document.querySelector('.react-flow__viewport').style.transform;
    still = now === last ? still + 1 : 0;
    last = now;
  }
};

// In the page: selects `count` nodes on screen one Ctrl+click at a time.
const SELECT = async ([count]) => {
  const frame = () => new Promise((done) => requestAnimationFrame(done));
  let selected = 0;
  for (const node of document.querySelectorAll('.react-flow__node')) {
    if (selected >= count) break;
    const box = node.getBoundingClientRect();
    const x = box.left + 20;
    const y = box.top + 12;
    if (x < 0 || y < 0 || x > innerWidth || y > innerHeight || document.elementFromPoint(x, y)?.closest('.react-flow__node') !== node) continue;
    const target = document.elementFromPoint(x, y);
    for (const type of ['mousedown', 'mouseup', 'click']) target.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, clientX: x, clientY: y, ctrlKey: true, button: 0, view: window }));
    selected += 1;
    await frame();
  }
  return selected;
};

// The interface's own folders, as the source map names them.
const OWN_SOURCE = /^(app|base|editor|generation|graph|storage|workspace)\//;

/** Where a profile node's code comes from: the source file and line, through the build's source map. */
function locate(callFrame, sourceMap) {
  const original = callFrame.url.endsWith('/index.js') ? originalPositionFor(sourceMap, { line: callFrame.lineNumber + 1, column: callFrame.columnNumber }) : null;
  const file = original?.source
    ? original.source.replace(/^(\.\.\/)+/, '').replace(/^.*node_modules\//, '').replace(/^.*\/ui\//, '')
    : callFrame.url ? callFrame.url.replace(/^.*\//, '') : `(${callFrame.functionName || 'program'})`;
  return { file, name: `${callFrame.functionName || '(anonymous)'}  ${file}:${original?.line ?? callFrame.lineNumber + 1}` };
}

/**
 * From a CDP profile, in ms: own time per function and per source file, and
 * the time spent inside each of the interface's own functions (callees included).
 */
function summarise(profile, sourceMap) {
  const byId = new Map(profile.nodes.map((node) => [node.id, { ...node, where: locate(node.callFrame, sourceMap) }]));
  const parent = new Map();
  for (const node of profile.nodes) for (const child of node.children ?? []) parent.set(child, node.id);
  const add = (map, key, ms) => map.set(key, (map.get(key) ?? 0) + ms);
  const byFunction = new Map();
  const byFile = new Map();
  const inside = new Map();
  profile.samples.forEach((id, index) => {
    const ms = (profile.timeDeltas[index + 1] ?? 0) / 1000;
    const { where } = byId.get(id);
    add(byFunction, where.name, ms);
    add(byFile, where.file, ms);
    // Each of the interface's functions on the stack, once per sample.
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const { name, file } = byId.get(at).where;
      if (!seen.has(name) && OWN_SOURCE.test(file)) {
        seen.add(name);
        add(inside, name, ms);
      }
    }
  });
  const sorted = (map) => [...map].sort((a, b) => b[1] - a[1]);
  return { functions: sorted(byFunction), files: sorted(byFile), inside: sorted(inside) };
}

const server = await startStaticServer(outDir);
const app = await openApp(server, { width: 1720, height: 900 });
try {
  const { page } = app;
  const graph = gridGraph(NODES, DENSE_GRID);
  await page.evaluate((record) => localStorage.setItem('lumen-weave-canvas', record), canvasRecord(graph));
  await page.reload();
  await page.waitForSelector('.react-flow__node');
  const centre = graph.nodes[Math.min(NODES - 1, 3 * DENSE_GRID.columns + 3)];
  await page.evaluate(CENTRE_ON, [centre.id, centre.data.label]);
  if (GROUP) console.log(`${await page.evaluate(SELECT, [GROUP])} nodes selected`);
  await page.evaluate(DRAG, [20, GROUP > 0]); // warm-up
  const held = await page.evaluate(() => {
    const all = Array.from(document.querySelectorAll('.react-flow__node'));
    const shown = all.filter((node) => getComputedStyle(node).display !== 'none' && node.style.visibility !== 'hidden');
    const onScreen = shown.filter((node) => {
      const box = node.getBoundingClientRect();
      return box.right > 0 && box.bottom > 0 && box.left < innerWidth && box.top < innerHeight;
    });
    return { held: all.length, drawn: shown.length, onScreen: onScreen.length };
  });
  console.log(`the canvas holds ${held.held} nodes, draws ${held.drawn}, ${held.onScreen} of them on screen`);

  const cdp = await page.context().newCDPSession(page);
  const perStep = (value) => (value / STEPS).toFixed(2).padStart(7);
  if (ALLOC) {
    await cdp.send('HeapProfiler.enable');
    await cdp.send('HeapProfiler.startSampling', { samplingInterval: 4096, includeObjectsCollectedByMajorGC: true, includeObjectsCollectedByMinorGC: true });
    const frames = await page.evaluate(DRAG, [STEPS, GROUP > 0]);
    const { profile } = await cdp.send('HeapProfiler.stopSampling');
    const sourceMap = new TraceMap(readFileSync(join(outDir, 'assets', 'index.js.map'), 'utf8'));
    const byFunction = new Map();
    const walk = (node) => {
      const { name } = locate(node.callFrame, sourceMap);
      byFunction.set(name, (byFunction.get(name) ?? 0) + node.selfSize / 1024);
      for (const child of node.children) walk(child);
    };
    walk(profile.head);
    console.log(`${NODES} nodes, zoom 1, ${STEPS} drag steps: frame p50 ${frames.p50.toFixed(1)} ms (Chromium)`);
    console.log('\nKiB allocated per step, by function:');
    for (const [name, kib] of [...byFunction].sort((a, b) => b[1] - a[1]).slice(0, TOP)) console.log(`${perStep(kib)}  ${name}`);
  } else {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
    await cdp.send('Profiler.start');
    const frames = await page.evaluate(DRAG, [STEPS, GROUP > 0]);
    const { profile } = await cdp.send('Profiler.stop');

    const { functions, files, inside } = summarise(profile, new TraceMap(readFileSync(join(outDir, 'assets', 'index.js.map'), 'utf8')));
    console.log(`${NODES} nodes, zoom 1, ${STEPS} drag steps${GROUP ? ` of ${GROUP} selected nodes` : ''}: frame p50 ${frames.p50.toFixed(1)} ms, p95 ${frames.p95.toFixed(1)} ms (Chromium)`);
    console.log('\nms per step, own time, by file:');
    for (const [file, ms] of files.slice(0, 15)) console.log(`${perStep(ms)}  ${file}`);
    console.log("\nms per step inside the interface's own functions (callees included):");
    for (const [name, ms] of inside.slice(0, TOP)) console.log(`${perStep(ms)}  ${name}`);
    console.log('\nms per step, own time, by function:');
    for (const [name, ms] of functions.slice(0, TOP)) console.log(`${perStep(ms)}  ${name}`);
  }
} finally {
  await app.close();
  await server.close();
  rmSync(outDir, { recursive: true, force: true });
}
