// The canvas in the real program (WebKitGTK under Xvfb, through WebKitWebDriver,
// WebKit's default compositing). For graphs of 10, 300, 1,000 and 2,000 nodes,
// each in a program of its own, it prints the time from page load to the graph
// drawn (every node shown and every link drawn), and the frame-to-frame times
// while panning with the wheel and while dragging a node (one event per
// animation frame), against a floor measured in the same program: a
// full-window layer with one card on it, moved every frame. The graphs are
// loaded as the program saves them, with each node's measured size. Then it
// opens the program on saved graphs (500 text inputs, 1,000 and 2,000 mixed
// nodes, never drawn before), lets it fit, zooms to the minimum and back, pans,
// and reports whether the page survived.
// Run after scripts/build.sh:  node bench/canvas-real.mjs
//   SIZES=10,300 STEPS=120 STABILITY=0 to narrow it down; SEQUENCE=1 measures
//   every size one after another in the same program (the page reloaded in one
//   web process), as earlier figures were taken.
import { canvasRecord, gridGraph } from '../ui/test/e2e/graphFixtures.mjs';
import { Desktop, waitFor } from '../tests/desktop/harness.mjs';
import { viewStandsStillScript } from '../ui/test/viewStill.mjs';

const sizes = (process.env.SIZES ?? '10,300,1000,2000').split(',').filter(Boolean).map(Number);
const STEPS = Number(process.env.STEPS ?? 120);
const STABILITY = process.env.STABILITY !== '0';
const SEQUENCE = process.env.SEQUENCE === '1';
// Real node views are up to 360 px wide and some 600 px tall: space the grid so they do not overlap.
const GRID = { columns: 40, gapX: 420, gapY: 680 };
// The canvas pans along while a dragged node is within 40 px of its edge.
const AUTO_PAN_CLEARANCE = 60;

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
};
const stats = (values) => ({ p50: percentile(values, 50), p95: percentile(values, 95) });
const ms = (value) => `${value.toFixed(0).padStart(4)}`;

/** 500 text input nodes on a 50 × 10 grid, 520 px apart across and 330 down. */
function textInputGrid(count = 500, columns = 50) {
  const nodes = [];
  for (let index = 0; index < count; index += 1) {
    const id = `t${index}`;
    nodes.push({ id, type: 'textInput', position: { x: (index % columns) * 520, y: Math.floor(index / columns) * 330 }, data: { type: 'textInput', label: `text ${index}` } });
  }
  return { nodes, edges: [] };
}

const CULLING_OFF = JSON.stringify({ state: { enabled: false, nodeThreshold: 500, viewportBuffer: 0.2, preloadMargin: 0.2, savedViewport: null }, version: 0 });

const SEED_SCRIPT = "localStorage.setItem('lumen-weave-canvas', arguments[0]); localStorage.setItem('virtual-render-storage', arguments[1]);";

// In the page: the first frame at which every node is in the document and shown, and every link drawn.
const DRAWN_SCRIPT = `
  const [count, links, done] = arguments;
  const check = () => {
    const nodes = document.querySelectorAll('.react-flow__node');
    if (nodes.length >= count && Array.from(nodes).every((node) => node.style.visibility !== 'hidden') && document.querySelectorAll('.react-flow__edge-path').length >= links) {
      requestAnimationFrame(() => done(performance.now()));
    } else requestAnimationFrame(check);
  };
  check();`;

// In the page: waits until the viewport has stood still for 20 frames (the start-up fit is animated).
const SETTLED_SCRIPT = viewStandsStillScript(20);

// In the page: one event (or one move of the floor's card) per animation frame;
// frame-to-frame times and the time each handler took. It runs in chunks, each
// one asynchronous script (the page's frames only tick while the driver waits
// on one), with the gesture's state kept on the page between chunks.
const FRAMES_SCRIPT = `
  const [kind, steps, first, last, done] = arguments;
  // Handed over as text, and kept on the page: now and then WebKitWebDriver
  // fails to read a script's result back, and the driver then reads it from there.
  const finish = (result) => {
    window.__benchChunk = JSON.stringify(result);
    done(window.__benchChunk);
  };
  if (first) {
    const run = { kind, x: 0, y: 0, node: null, layer: null, card: null, step: 0 };
    window.__benchRun = run;
    if (kind === 'floor') {
      run.layer = document.createElement('div');
      run.layer.style.cssText = 'position:fixed;inset:0;z-index:2147483647;background:#0F0F0F;';
      run.card = document.createElement('div');
      run.card.style.cssText = 'position:absolute;left:100px;top:100px;width:320px;height:200px;border-radius:12px;border:1px solid rgba(255,255,255,.1);background:#1A1A1D;color:#fff;padding:12px;font:14px sans-serif;';
      run.card.textContent = 'floor';
      run.layer.appendChild(run.card);
      document.body.appendChild(run.layer);
    }
    if (kind === 'drag') {
      // A point inside a node on screen that starts a drag (not on a control),
      // far enough from the canvas's edges that the whole drag (3 px right per
      // step) stays out of the band where the canvas pans along (40 px): the
      // drag is measured, not a pan of the whole view.
      const pane = document.querySelector('.react-flow__pane').getBoundingClientRect();
      const clear = ${AUTO_PAN_CLEARANCE};
      const inPane = (px, py) => px >= pane.left + clear && py >= pane.top + clear && px < pane.right - clear - 3 * ${STEPS} && py < pane.bottom - clear;
      const inView = (box) => box.right > 0 && box.bottom > 0 && box.left < innerWidth && box.top < innerHeight;
      for (const candidate of document.querySelectorAll('.react-flow__node')) {
        const box = candidate.getBoundingClientRect();
        if (!inView(box)) continue;
        for (const [fx, fy] of [[0.5, 0.03], [0.3, 0.05], [0.5, 0.5], [0.1, 0.1], [0.9, 0.02]]) {
          const px = box.left + box.width * fx;
          const py = box.top + box.height * fy;
          if (!inPane(px, py)) continue;
          const hit = document.elementFromPoint(px, py);
          if (hit && hit.closest('.react-flow__node') === candidate && !hit.closest('.nodrag, input, textarea, select, button')) {
            run.node = candidate;
            run.x = px;
            run.y = py;
            break;
          }
        }
        if (run.node) break;
      }
      if (!run.node) return finish({ error: 'no node to drag on screen' });
      run.startBox = run.node.getBoundingClientRect();
      run.startView = document.querySelector('.react-flow__viewport').style.transform;
      document.elementFromPoint(run.x, run.y).dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true, clientX: run.x, clientY: run.y, button: 0, buttons: 1, view: window }));
    }
  }
  const run = window.__benchRun;
  const pane = document.querySelector('.react-flow__pane');
  const sync = [];
  const frames = [];
  let previous = null;
  let done_ = 0;
  const frame = (now) => {
    if (previous !== null) frames.push(now - previous);
    previous = now;
    if (done_ === steps) {
      let moved = null;
      if (last && kind === 'drag') {
        window.dispatchEvent(new MouseEvent('mouseup', { bubbles: true, clientX: run.x, clientY: run.y, button: 0, view: window }));
        const box = run.node.getBoundingClientRect();
        moved = Math.abs(box.left - run.startBox.left) + Math.abs(box.top - run.startBox.top) > 1;
      }
      const panned = last && kind === 'drag' ? document.querySelector('.react-flow__viewport').style.transform !== run.startView : null;
      if (last && run.layer) run.layer.remove();
      finish({ sync, frames, moved, panned });
      return;
    }
    done_ += 1;
    run.step += 1;
    const step = run.step;
    const started = performance.now();
    if (kind === 'floor') {
      run.card.style.transform = 'translate(' + (step * 7) % 900 + 'px,' + (step * 3) % 500 + 'px)';
    } else if (kind === 'drag') {
      run.x += 3;
      run.y += step % 2 ? 2 : -2;
      window.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, cancelable: true, clientX: run.x, clientY: run.y, buttons: 1, view: window }));
    } else {
      // Back and forth, so the view stays over the graph.
      const sign = Math.floor((step - 1) / 30) % 2 ? -1 : 1;
      pane.dispatchEvent(new WheelEvent('wheel', { bubbles: true, cancelable: true, deltaX: 12 * sign, deltaY: 8 * sign, clientX: 600, clientY: 400, view: window }));
    }
    sync.push(performance.now() - started);
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);`;

const CHUNK = 15;

// Waits for the chunk's result on the page, inside an asynchronous script so that frames keep coming.
async function chunkResult(driver) {
  for (let attempt = 0; attempt < 20; attempt += 1) {
    const text = await driver
      .executeAsyncScript(
        `const done = arguments[0];
         const poll = () => (window.__benchChunk ? done(window.__benchChunk) : requestAnimationFrame(poll));
         poll();`,
      )
      .catch(() => driver.executeScript('return window.__benchChunk;'));
    if (text) return text;
  }
  throw new Error('the page never finished its frames');
}

async function frames(driver, kind) {
  const all = { sync: [], frames: [], moved: null, panned: null };
  for (let done = 0; done < STEPS; done += CHUNK) {
    const steps = Math.min(CHUNK, STEPS - done);
    await driver.executeScript('window.__benchChunk = null;');
    const text = await driver
      .executeAsyncScript(FRAMES_SCRIPT, kind, steps, done === 0, done + steps >= STEPS)
      .catch(() => chunkResult(driver));
    const part = JSON.parse(text);
    if (part.error) return part;
    all.sync.push(...part.sync);
    all.frames.push(...part.frames);
    all.moved = part.moved;
    all.panned = part.panned;
  }
  return all;
}

async function loadGraph(desktop, graph) {
  const { driver } = desktop;
  await driver.executeScript(SEED_SCRIPT, canvasRecord(graph), CULLING_OFF);
  await driver.executeScript('window.__benchOldPage = true;');
  await driver.navigate().refresh();
  await waitFor(() => driver.executeScript('return !window.__benchOldPage && !!window.__LUMEN_IPC__;'), { what: 'reloaded page' });
  const drawnAt = await driver.executeAsyncScript(DRAWN_SCRIPT, graph.nodes.length, graph.edges.length);
  await driver.executeAsyncScript(SETTLED_SCRIPT);
  return drawnAt;
}

const zoomOf = (driver) =>
  driver.executeScript(`const t = document.querySelector('.react-flow__viewport').style.transform; return Number(/scale\\(([^)]+)\\)/.exec(t)[1]);`);
const key = (driver, name) => driver.executeScript(`window.dispatchEvent(new KeyboardEvent('keydown', { key: arguments[0], bubbles: true, cancelable: true }));`, name);

/** Zooms out step by step to the minimum, fits again, pans; answers whether the page kept its graph. */
async function stress(desktop, count) {
  const { driver } = desktop;
  for (let i = 0; i < 40; i += 1) {
    await key(driver, '-');
    await driver.executeAsyncScript(SETTLED_SCRIPT);
    if ((await zoomOf(driver)) <= 0.1001) break;
  }
  const minimum = await zoomOf(driver);
  await frames(driver, 'pan');
  await key(driver, '0');
  await driver.executeAsyncScript(SETTLED_SCRIPT);
  await frames(driver, 'pan');
  const drawn = await driver.executeScript("return document.querySelectorAll('.react-flow__node').length");
  return { minimum, alive: drawn === count };
}

async function openOnSavedGraph(desktop, graph) {
  // Start once to write the saved graph, then start the program on it.
  let driver = await desktop.start({ WEBKIT_DISABLE_COMPOSITING_MODE: undefined });
  await driver.executeScript(SEED_SCRIPT, canvasRecord(graph), CULLING_OFF);
  await desktop.stop();
  driver = await desktop.start({ WEBKIT_DISABLE_COMPOSITING_MODE: undefined });
  await driver.manage().setTimeouts({ script: 180000 });
  await waitFor(() => driver.executeScript("return document.querySelectorAll('.react-flow__node').length").then((n) => n === graph.nodes.length), { what: 'graph drawn', timeout: 60000 });
  await driver.executeAsyncScript(SETTLED_SCRIPT);
  const fitted = await zoomOf(driver);
  // Give a crash the time it took to show before.
  await new Promise((done) => setTimeout(done, 3000));
  return { fitted, ...(await stress(desktop, graph.nodes.length)) };
}

/** Each node type's size as the program measures and saves it, read back from a small graph it drew. */
async function measuredSizes(desktop) {
  const graph = gridGraph(10, GRID);
  await loadGraph(desktop, graph);
  const saved = await desktop.driver.executeScript("return localStorage.getItem('lumen-weave-canvas');");
  const sizes = Object.fromEntries(JSON.parse(saved).state.nodes.map((node) => [node.type, node.measured]));
  if (Object.values(sizes).some((size) => !size?.width || !size?.height)) throw new Error(`the program saved no size for some nodes: ${saved.slice(0, 400)}`);
  return sizes;
}

/** The graph as the program saves it: each node with the size it was last drawn at. */
const asSaved = (graph, sizes) => ({ ...graph, nodes: graph.nodes.map((node) => ({ ...node, measured: sizes[node.type] })) });

async function startProgram(desktop) {
  const driver = await desktop.start({ WEBKIT_DISABLE_COMPOSITING_MODE: undefined });
  await driver.manage().setTimeouts({ script: 180000 });
  await driver.executeAsyncScript(SETTLED_SCRIPT);
  return driver;
}

/** Loads the graph of `count` nodes, measures pan and drag, and prints its row. */
async function measureSize(desktop, count, sizesByType, floor) {
  const { driver } = desktop;
  const graph = asSaved(gridGraph(count, GRID), sizesByType);
  const drawnAt = await loadGraph(desktop, graph);
  const pan = await frames(driver, 'pan');
  const drag = await frames(driver, 'drag');
  if (drag.error) throw new Error(drag.error);
  const p = stats(pan.frames);
  const d = stats(drag.frames);
  const ratio = (s) => `(${(s.p50 / floor.p50).toFixed(1)}x/${(s.p95 / floor.p95).toFixed(1)}x)`;
  console.log(
    `${String(count).padStart(5)}  ${String(graph.edges.length).padStart(5)}  ${ms(drawnAt)} ms         | ${ms(floor.p50)} / ${ms(floor.p95)}   | ${ms(p.p50)} / ${ms(p.p95)} ${ratio(p).padEnd(14)} | ${ms(d.p50)} / ${ms(d.p95)} ${ratio(d).padEnd(14)}| ${stats(pan.sync).p95.toFixed(1)} / ${stats(drag.sync).p95.toFixed(1)}${drag.moved ? '' : '  (drag did not move the node)'}${drag.panned ? '  (the view panned during the drag)' : ''}`,
  );
}

console.log(`canvas in the real program: ${STEPS} events per measurement, one per animation frame; WebKitGTK, default compositing, Xvfb`);
console.log(SEQUENCE ? 'every size in one program, one after another\n' : 'each size in a program of its own, with its own floor\n');
console.log('nodes  links  drawn after load | floor p50/p95 | pan p50/p95 ms (x floor)      | drag p50/p95 ms (x floor)     | handler p95 pan/drag ms');
let sizesByType = null;
if (SEQUENCE) {
  const desktop = new Desktop();
  try {
    const driver = await startProgram(desktop);
    sizesByType = await measuredSizes(desktop);
    const floor = stats((await frames(driver, 'floor')).frames);
    for (const count of sizes) await measureSize(desktop, count, sizesByType, floor);
    const after = stats((await frames(driver, 'floor')).frames);
    console.log(`\nfloor again at the end: p50 ${after.p50.toFixed(1)} / p95 ${after.p95.toFixed(1)} ms`);
  } finally {
    await desktop.dispose();
  }
} else {
  for (const count of sizes) {
    // A new program, home and display for each size.
    const desktop = new Desktop();
    try {
      const driver = await startProgram(desktop);
      sizesByType ??= await measuredSizes(desktop);
      const floor = stats((await frames(driver, 'floor')).frames);
      await measureSize(desktop, count, sizesByType, floor);
    } finally {
      await desktop.dispose();
    }
  }
}

const desktop = new Desktop();
try {
  if (STABILITY) {
    console.log('\nprogram opened on a saved graph (culling off), fitted, zoomed to the minimum and back, panned:');
    for (const [label, graph] of [
      ['500 text inputs, 50 x 10, 520 x 330 apart', textInputGrid()],
      ['1,000 mixed nodes', gridGraph(1000, GRID)],
      ['2,000 mixed nodes', gridGraph(2000, GRID)],
    ]) {
      try {
        const outcome = await openOnSavedGraph(desktop, graph);
        console.log(`  ${label}: fitted zoom ${outcome.fitted.toFixed(3)}, minimum ${outcome.minimum.toFixed(3)}: ${outcome.alive ? 'page alive with its graph' : 'GRAPH LOST'}`);
      } catch (error) {
        console.log(`  ${label}: PAGE LOST (${error.message.split('\n')[0]})`);
      } finally {
        await desktop.stop();
      }
    }
  }
} finally {
  await desktop.dispose();
}
