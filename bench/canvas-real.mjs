// The canvas in the real program (WebKitGTK under Xvfb, through WebKitWebDriver,
// WebKit's default compositing). For graphs of 10, 300, 1,000 and 2,000 nodes,
// each in a program of its own, it prints the time from page load to the graph
// drawn (every node shown and every link drawn), and the frame-to-frame times
// while panning with the wheel and while dragging a node (one event per
// animation frame), against a floor measured in the same program: a
// full-window layer with one card on it, moved every frame. The graphs are
// loaded as the program saves them, with each node's measured size. Each size
// is measured twice: fitted (the graph opened whole, far out at 1,000 nodes
// and more), and at zoom 1 on a denser grid, the view on some 30 nodes whatever
// the graph's size, where one node and then 20 selected nodes are dragged.
// Then it opens the program on saved graphs (500 text inputs, 1,000 and 2,000 mixed
// nodes, never drawn before), lets it fit, zooms to the minimum and back, pans,
// and reports whether the page survived.
// SCENARIOS=threshold instead measures the light drawing's threshold: on a
// 480-node graph opened whole (drawn light), the view zooms in a step at a
// time until few nodes are on screen (drawn in full), then back out; at each
// step, the nodes on screen, how they are drawn and the pan and drag frames.
// On the way in and on the way out the same views are drawn light and in full
// where the count lies between the two bounds, so both can be compared there.
// Run after scripts/build.sh:  node bench/canvas-real.mjs
//   SIZES=10,300 STEPS=120 STABILITY=0 to narrow it down; SEQUENCE=1 measures
//   every size one after another in the same program (the page reloaded in one
//   web process), as earlier figures were taken. PROFILE=1 adds each
//   measurement's time per stage of a frame (see FRAMES_SCRIPT). VIEW=middle
//   puts the zoom-1 view in the middle of the graph instead of on its first rows.
import { canvasRecord, gridGraph } from '../ui/test/e2e/graphFixtures.mjs';
import { Desktop, waitFor } from '../tests/desktop/harness.mjs';
import { viewStandsStillScript } from '../ui/test/viewStill.mjs';
import { loadavg } from 'node:os';

const sizes = (process.env.SIZES ?? '10,300,1000,2000').split(',').filter(Boolean).map(Number);
const STEPS = Number(process.env.STEPS ?? 120);
const STABILITY = process.env.STABILITY !== '0';
const SEQUENCE = process.env.SEQUENCE === '1';
const PROFILE = process.env.PROFILE === '1';
const SCENARIOS = (process.env.SCENARIOS ?? 'fitted,readable').split(',');
const VIEW_IN_MIDDLE = process.env.VIEW === 'middle';
// Real node views are up to 360 px wide and some 600 px tall: space the grid so they do not overlap.
const GRID = { columns: 40, gapX: 420, gapY: 680 };
// The zoom-1 scenario's grid: some 30 nodes in the view at zoom 1, whatever the graph's size.
const DENSE_GRID = { columns: 40, gapX: 300, gapY: 220 };
// Selected together and dragged as one in the zoom-1 scenario.
const GROUP = 20;
// Far out 3 px on screen is more than a step of the canvas's 15-px grid, so
// every step moves the node; at zoom 1 it takes 15 px, and the drag swings
// back and forth to stay in the view.
const FITTED_DRAG = { stride: 3, swing: 0 };
const READABLE_DRAG = { stride: 15, swing: 15 };
// The canvas pans along while a dragged node is within 40 px of its edge.
const AUTO_PAN_CLEARANCE = 60;

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
};
const stats = (values) => ({ p50: percentile(values, 50), p95: percentile(values, 95) });
const ms = (value) => `${value.toFixed(0).padStart(4)}`;
// The machine's one-minute load average: figures taken on a busy machine say so.
const loadNow = () => loadavg()[0].toFixed(1);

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

// In the page: the first frame at which the given nodes are in the document
// and shown, and the given links drawn: those on screen once the opening fit
// has got there (the canvas draws only what is around the view).
const DRAWN_SCRIPT = `
  const [nodeIds, linkIds, done] = arguments;
  const shown = (id) => {
    const node = document.querySelector('.react-flow__node[data-id="' + id + '"]');
    return node && node.style.visibility !== 'hidden' && getComputedStyle(node).display !== 'none';
  };
  const drawn = (id) => document.querySelector('.react-flow__edge[data-id="' + id + '"] .react-flow__edge-path');
  const check = () => {
    if (nodeIds.every(shown) && linkIds.every(drawn)) requestAnimationFrame(() => done(performance.now()));
    else requestAnimationFrame(check);
  };
  check();`;

/**
 * The nodes and links on screen once the opening fit has got there: the fit
 * as the canvas makes it (margin 0.1, zoom 0.1 to 10) of the saved sizes into
 * a canvas of width × height.
 */
function onScreenAfterFit(graph, width, height) {
  const size = (node) => node.measured ?? { width: 400, height: 300 };
  const left = Math.min(...graph.nodes.map((node) => node.position.x));
  const top = Math.min(...graph.nodes.map((node) => node.position.y));
  const right = Math.max(...graph.nodes.map((node) => node.position.x + size(node).width));
  const bottom = Math.max(...graph.nodes.map((node) => node.position.y + size(node).height));
  const zoom = Math.min(10, Math.max(0.1, Math.min(width / 1.1 / (right - left), height / 1.1 / (bottom - top))));
  const view = { x: (left + right) / 2 - width / 2 / zoom, y: (top + bottom) / 2 - height / 2 / zoom, width: width / zoom, height: height / zoom };
  const meets = (node) => {
    const { x, y } = node.position;
    return x < view.x + view.width && view.x < x + size(node).width && y < view.y + view.height && view.y < y + size(node).height;
  };
  const nodes = new Set(graph.nodes.filter(meets).map((node) => node.id));
  return { nodes: [...nodes], links: graph.edges.filter((edge) => nodes.has(edge.source) && nodes.has(edge.target)).map((edge) => edge.id) };
}

const canvasSize = (driver) => driver.executeScript("const box = document.querySelector('.react-flow').getBoundingClientRect(); return { width: box.width, height: box.height };");

// In the page: waits until the viewport has stood still for 20 frames (the start-up fit is animated).
const SETTLED_SCRIPT = viewStandsStillScript(20);

// In the page: where to grab a node on screen so that a press there drags it
// (not on a control), far enough from the canvas's edges that the whole drag
// (\`room\` px to the right) stays out of the band where the canvas pans along
// (40 px): the drag is measured, not a pan of the whole view. \`wanted\` picks
// among the nodes (all when absent); a room of null takes any point of the
// node in the canvas (to click it). Answers [node, x, y] or null.
const GRIP_FUNCTION = `
  const grip = (wanted, room) => {
    const pane = document.querySelector('.react-flow__pane').getBoundingClientRect();
    const clear = room === null ? 0 : ${AUTO_PAN_CLEARANCE};
    const inPane = (px, py) => px >= pane.left + clear && py >= pane.top + clear && px < pane.right - clear - room && py < pane.bottom - clear;
    const inView = (box) => box.right > 0 && box.bottom > 0 && box.left < innerWidth && box.top < innerHeight;
    for (const candidate of document.querySelectorAll('.react-flow__node')) {
      if (wanted && !wanted(candidate)) continue;
      const box = candidate.getBoundingClientRect();
      if (!inView(box)) continue;
      for (const [fx, fy] of [[0.5, 0.03], [0.3, 0.05], [0.5, 0.5], [0.1, 0.1], [0.9, 0.02]]) {
        const px = box.left + box.width * fx;
        const py = box.top + box.height * fy;
        if (!inPane(px, py)) continue;
        const hit = document.elementFromPoint(px, py);
        if (hit && hit.closest('.react-flow__node') === candidate && !hit.closest('.nodrag, input, textarea, select, button')) return [candidate, px, py];
      }
    }
    return null;
  };`;

// In the page: Ctrl+clicks nodes on screen, one a frame, until `count` are
// selected; answers how many are once the canvas has drawn the last click.
const SELECT_SCRIPT = `
  const [count, done] = arguments;
  ${GRIP_FUNCTION}
  const selected = () => document.querySelectorAll('.react-flow__node.selected').length;
  const clicked = new Set();
  const next = () => {
    const found = clicked.size < count ? grip((node) => !clicked.has(node) && !node.classList.contains('selected'), null) : null;
    if (!found) {
      requestAnimationFrame(() => requestAnimationFrame(() => done(selected())));
      return;
    }
    const [node, x, y] = found;
    clicked.add(node);
    document.elementFromPoint(x, y).dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, clientX: x, clientY: y, button: 0, ctrlKey: true, view: window }));
    requestAnimationFrame(next);
  };
  next();`;

// In the page: one event (or one move of the floor's card) per animation frame;
// frame-to-frame times and the time each handler took. It runs in chunks, each
// one asynchronous script (the page's frames only tick while the driver waits
// on one), with the gesture's state kept on the page between chunks. With
// `profile`, each frame's work is split into stages: the handler; the page's
// work after it (the interface's renders run as microtasks once the handler's
// frame callback returns), up to a second frame callback; style and layout,
// forced there; the rest of the frame (paint, compositing, waiting for the
// display) is the frame time less those.
const FRAMES_SCRIPT = `
  // A drag moves the pointer \`stride\` px a step, to the right, or, with a
  // \`swing\`, right and left again every \`swing\` steps.
  const [kind, steps, first, last, profile, stride, swing, done] = arguments;
  ${GRIP_FUNCTION}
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
    if (kind === 'drag' || kind === 'group') {
      // A group drag grabs one of the selected nodes, which carries the others along.
      const found = grip(kind === 'group' ? (node) => node.classList.contains('selected') : null, stride * (swing || ${STEPS}));
      if (!found) return finish({ error: 'no node to drag on screen' });
      [run.node, run.x, run.y] = found;
      run.startBox = run.node.getBoundingClientRect();
      run.startView = document.querySelector('.react-flow__viewport').style.transform;
      document.elementFromPoint(run.x, run.y).dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true, clientX: run.x, clientY: run.y, button: 0, buttons: 1, view: window }));
    }
  }
  const run = window.__benchRun;
  const dragging = kind === 'drag' || kind === 'group';
  const pane = document.querySelector('.react-flow__pane');
  const sync = [];
  const frames = [];
  const stages = { after: [], layout: [] };
  let previous = null;
  let done_ = 0;
  let handlerEnd = 0;
  const measureAfter = () => {
    const started = performance.now();
    stages.after.push(started - handlerEnd);
    void document.body.offsetWidth;
    stages.layout.push(performance.now() - started);
  };
  const frame = (now) => {
    if (previous !== null) frames.push(now - previous);
    previous = now;
    if (done_ === steps) {
      let moved = null;
      if (last && dragging) {
        window.dispatchEvent(new MouseEvent('mouseup', { bubbles: true, clientX: run.x, clientY: run.y, button: 0, view: window }));
        const box = run.node.getBoundingClientRect();
        moved = Math.abs(box.left - run.startBox.left) + Math.abs(box.top - run.startBox.top) > 1;
      }
      const panned = last && dragging ? document.querySelector('.react-flow__viewport').style.transform !== run.startView : null;
      if (last && run.layer) run.layer.remove();
      finish({ sync, frames, stages, moved, panned });
      return;
    }
    done_ += 1;
    run.step += 1;
    const step = run.step;
    const started = performance.now();
    if (kind === 'floor') {
      run.card.style.transform = 'translate(' + (step * 7) % 900 + 'px,' + (step * 3) % 500 + 'px)';
    } else if (dragging) {
      run.x += swing && Math.floor((step - 1) / swing) % 2 ? -stride : stride;
      run.y += step % 2 ? 2 : -2;
      window.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, cancelable: true, clientX: run.x, clientY: run.y, buttons: 1, view: window }));
    } else {
      // Back and forth, so the view stays over the graph.
      const sign = Math.floor((step - 1) / 30) % 2 ? -1 : 1;
      pane.dispatchEvent(new WheelEvent('wheel', { bubbles: true, cancelable: true, deltaX: 12 * sign, deltaY: 8 * sign, clientX: 600, clientY: 400, view: window }));
    }
    handlerEnd = performance.now();
    sync.push(handlerEnd - started);
    requestAnimationFrame(frame);
    if (profile && done_ < steps) requestAnimationFrame(measureAfter);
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

/** `motion`: the drag's stride and swing (see FRAMES_SCRIPT). */
async function frames(driver, kind, motion = FITTED_DRAG) {
  const all = { sync: [], frames: [], stages: { after: [], layout: [] }, moved: null, panned: null };
  for (let done = 0; done < STEPS; done += CHUNK) {
    const steps = Math.min(CHUNK, STEPS - done);
    await driver.executeScript('window.__benchChunk = null;');
    const text = await driver
      .executeAsyncScript(FRAMES_SCRIPT, kind, steps, done === 0, done + steps >= STEPS, PROFILE, motion.stride, motion.swing)
      .catch(() => chunkResult(driver));
    const part = JSON.parse(text);
    if (part.error) return part;
    all.sync.push(...part.sync);
    all.frames.push(...part.frames);
    all.stages.after.push(...part.stages.after);
    all.stages.layout.push(...part.stages.layout);
    all.moved = part.moved;
    all.panned = part.panned;
  }
  return all;
}

async function loadGraph(desktop, graph) {
  const { driver } = desktop;
  const { width, height } = await canvasSize(driver);
  const expected = onScreenAfterFit(graph, width, height);
  await driver.executeScript(SEED_SCRIPT, canvasRecord(graph), CULLING_OFF);
  await driver.executeScript('window.__benchOldPage = true;');
  await driver.navigate().refresh();
  await waitFor(() => driver.executeScript('return !window.__benchOldPage && !!window.__LUMEN_IPC__;'), { what: 'reloaded page' });
  const drawnAt = await driver.executeAsyncScript(DRAWN_SCRIPT, expected.nodes, expected.links);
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
  return { minimum, alive: await driver.executeScript(GRAPH_ON_SCREEN_SCRIPT, count) };
}

// In the page: whether the saved graph still holds every node and each one
// the view shows is drawn (the canvas draws only what is around the view).
const GRAPH_ON_SCREEN_SCRIPT = `
  const [count] = arguments;
  const nodes = JSON.parse(localStorage.getItem('lumen-weave-canvas')).state.nodes;
  if (nodes.length !== count) return false;
  const pane = document.querySelector('.react-flow__pane').getBoundingClientRect();
  const matrix = new DOMMatrixReadOnly(getComputedStyle(document.querySelector('.react-flow__viewport')).transform);
  const zoom = matrix.a;
  const view = { x: -matrix.e / zoom, y: -matrix.f / zoom, width: pane.width / zoom, height: pane.height / zoom };
  const onScreen = nodes.filter((node) => {
    const w = node.measured?.width ?? 0;
    const h = node.measured?.height ?? 0;
    return node.position.x < view.x + view.width && view.x < node.position.x + w && node.position.y < view.y + view.height && view.y < node.position.y + h;
  });
  return onScreen.length > 0 && onScreen.every((node) => {
    const element = document.querySelector('.react-flow__node[data-id="' + node.id + '"]');
    return element && getComputedStyle(element).display !== 'none';
  });`;

async function openOnSavedGraph(desktop, graph) {
  // Start once to write the saved graph, then start the program on it.
  let driver = await desktop.start({ WEBKIT_DISABLE_COMPOSITING_MODE: undefined });
  await driver.executeScript(SEED_SCRIPT, canvasRecord(graph), CULLING_OFF);
  await desktop.stop();
  driver = await desktop.start({ WEBKIT_DISABLE_COMPOSITING_MODE: undefined });
  await driver.manage().setTimeouts({ script: 180000 });
  await waitFor(() => driver.executeScript("return document.querySelectorAll('.react-flow__node').length").then((n) => n > 0), { what: 'graph drawn', timeout: 60000 });
  await driver.executeAsyncScript(SETTLED_SCRIPT);
  await waitFor(() => driver.executeScript(GRAPH_ON_SCREEN_SCRIPT, graph.nodes.length), { what: 'graph on screen drawn', timeout: 60000 });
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

// In the page: opens the node search (Ctrl+P), looks for the node's label and
// picks the node's row, which centres the view on the node at zoom 1.
const JUMP_SCRIPT = `
  const [id, label, done] = arguments;
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'p', ctrlKey: true, bubbles: true, cancelable: true }));
  const pick = () => {
    const field = document.querySelector('[data-testid="node-search"] input');
    if (!field) return requestAnimationFrame(pick);
    if (field.value !== label) {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, label);
      field.dispatchEvent(new Event('input', { bubbles: true }));
      return requestAnimationFrame(pick);
    }
    const row = Array.from(document.querySelectorAll('[data-testid="node-search-row"]')).find((candidate) => candidate.textContent.includes('ID: ' + id.slice(0, 8) + '...'));
    if (!row) return requestAnimationFrame(pick);
    row.click();
    done(true);
  };
  pick();`;

// In the page: the first frame at which the canvas's own views draw the links
// (with few nodes on screen they take over from the light layer once the view stands still).
const NEAR_LINKS_SCRIPT = `
  const [done] = arguments;
  const check = () => (!document.querySelector('.lumen-far-links') && document.querySelector('.react-flow__edge') ? done(true) : requestAnimationFrame(check));
  check();`;

const ratio = (s, floor) => `(${(s.p50 / floor.p50).toFixed(1)}x/${(s.p95 / floor.p95).toFixed(1)}x)`;
const cell = (measured, floor) => {
  const s = stats(measured.frames);
  return `${ms(s.p50)} / ${ms(s.p95)} ${ratio(s, floor).padEnd(14)}`;
};
const notes = (drag) => `${drag.moved ? '' : '  (drag did not move the node)'}${drag.panned ? '  (the view panned during the drag)' : ''}`;
const median = (values) => (values.length ? percentile(values, 50) : NaN);

/** Each stage's median, in ms: handler, work after it, style and layout, and the rest of the frame. */
function stageLine(label, measured) {
  const frame = median(measured.frames);
  const handler = median(measured.sync);
  const after = median(measured.stages.after);
  const layout = median(measured.stages.layout);
  const rest = frame - handler - after - layout;
  return `  ${label.padEnd(30)} frame ${frame.toFixed(1).padStart(5)} = handler ${handler.toFixed(1).padStart(4)} + after it ${after.toFixed(1).padStart(5)} + style/layout ${layout.toFixed(1).padStart(5)} + rest ${rest.toFixed(1).padStart(5)}`;
}

const rows = { fitted: [], readable: [], profile: [], threshold: [] };

/** The fitted scenario: the graph opened whole; pan and drag one node. */
async function measureFitted(desktop, count, sizesByType, floor) {
  const { driver } = desktop;
  const graph = asSaved(gridGraph(count, GRID), sizesByType);
  const drawnAt = await loadGraph(desktop, graph);
  const zoom = await zoomOf(driver);
  const loadBefore = loadNow();
  const pan = await frames(driver, 'pan');
  const drag = await frames(driver, 'drag');
  if (drag.error) throw new Error(drag.error);
  rows.fitted.push(
    `${String(count).padStart(5)}  ${String(graph.edges.length).padStart(5)}  ${ms(drawnAt)} ms  ${zoom.toFixed(2)} | ${ms(floor.p50)} / ${ms(floor.p95)}   | ${cell(pan, floor)} | ${cell(drag, floor)}| ${stats(pan.sync).p95.toFixed(1)} / ${stats(drag.sync).p95.toFixed(1)}  | ${loadBefore}-${loadNow()}${notes(drag)}`,
  );
  if (PROFILE) rows.profile.push(stageLine(`${count} fitted, pan`, pan), stageLine(`${count} fitted, drag`, drag));
  console.error(rows.fitted.at(-1));
}

/** The zoom-1 scenario: the view on some 20 nodes; pan, drag one node, drag 20 selected ones. */
async function measureReadable(desktop, count, sizesByType, floor) {
  const { driver } = desktop;
  const graph = asSaved(gridGraph(count, DENSE_GRID), sizesByType);
  await loadGraph(desktop, graph);
  // The fourth node of the fourth row: the view at zoom 1 on it holds the grid's first rows and columns.
  // With VIEW=middle, the node in the middle of the graph, with the graph all around the view.
  const middle = Math.floor(Math.floor(count / DENSE_GRID.columns) / 2) * DENSE_GRID.columns + DENSE_GRID.columns / 2;
  const centre = graph.nodes[Math.min(count - 1, VIEW_IN_MIDDLE ? middle : 3 * DENSE_GRID.columns + 3)];
  await driver.executeAsyncScript(JUMP_SCRIPT, centre.id, centre.data.label);
  await driver.executeAsyncScript(SETTLED_SCRIPT);
  await driver.executeAsyncScript(NEAR_LINKS_SCRIPT);
  const zoom = await zoomOf(driver);
  const onScreen = await driver.executeScript(`
    const inView = (box) => box.right > 0 && box.bottom > 0 && box.left < innerWidth && box.top < innerHeight;
    return Array.from(document.querySelectorAll('.react-flow__node')).filter((node) => inView(node.getBoundingClientRect())).length;`);
  const loadBefore = loadNow();
  const pan = await frames(driver, 'pan');
  const drag = await frames(driver, 'drag', READABLE_DRAG);
  if (drag.error) throw new Error(drag.error);
  const selected = await driver.executeAsyncScript(SELECT_SCRIPT, GROUP);
  const group = await frames(driver, 'group', READABLE_DRAG);
  if (group.error) console.error(`group drag: ${group.error} (${selected} selected)`);
  const groupCell = group.error ? '(no group drag)'.padEnd(30) : cell(group, floor);
  const groupHandler = group.error ? '-' : stats(group.sync).p95.toFixed(1);
  rows.readable.push(
    `${String(count).padStart(5)}  ${zoom.toFixed(2)} ${String(onScreen).padStart(4)} | ${ms(floor.p50)} / ${ms(floor.p95)}   | ${cell(pan, floor)} | ${cell(drag, floor)} | ${groupCell}| ${stats(pan.sync).p95.toFixed(1)} / ${stats(drag.sync).p95.toFixed(1)} / ${groupHandler}  | ${loadBefore}-${loadNow()}${notes(drag)}${selected === GROUP ? '' : `  (${selected} selected)`}${group.error ? '' : notes(group)}`,
  );
  if (PROFILE) rows.profile.push(stageLine(`${count} zoom 1, pan`, pan), stageLine(`${count} zoom 1, drag`, drag));
  if (PROFILE && !group.error) rows.profile.push(stageLine(`${count} zoom 1, drag ${GROUP}`, group));
  console.error(rows.readable.at(-1));
}

// In the page: how many nodes the view shows, and whether they are drawn light.
const ON_SCREEN_SCRIPT = `
  const pane = document.querySelector('.react-flow__pane').getBoundingClientRect();
  const onScreen = Array.from(document.querySelectorAll('.react-flow__node')).filter((node) => {
    if (getComputedStyle(node).display === 'none') return false;
    const box = node.getBoundingClientRect();
    return box.right > pane.left && box.bottom > pane.top && box.left < pane.right && box.top < pane.bottom;
  }).length;
  return { onScreen, light: !!document.querySelector('.lumen-drawn-light') };`;

/** The threshold scenario: the frames at each zoom step in and back out, drawn light or in full. */
async function measureThreshold(desktop, sizesByType, floor) {
  const { driver } = desktop;
  const graph = asSaved(gridGraph(480, { columns: 32, gapX: 420, gapY: 680 }), sizesByType);
  await loadGraph(desktop, graph);
  const measure = async (way) => {
    const zoom = await zoomOf(driver);
    const { onScreen, light } = await driver.executeScript(ON_SCREEN_SCRIPT);
    const loadBefore = loadNow();
    const pan = await frames(driver, 'pan');
    // A drag step moves the pointer past a step of the canvas's 15-px grid at this zoom.
    const drag = await frames(driver, 'drag', { stride: Math.max(3, Math.ceil(15 * zoom) + 1), swing: 15 });
    rows.threshold.push(
      `${way.padEnd(4)} ${zoom.toFixed(2)} ${String(onScreen).padStart(5)}  ${(light ? 'light' : 'full').padEnd(5)} | ${cell(pan, floor)} | ${drag.error ? '(no node to drag)'.padEnd(30) : cell(drag, floor)}| ${loadBefore}-${loadNow()}`,
    );
    console.error(rows.threshold.at(-1));
    return onScreen;
  };
  const zoomStep = async (name) => {
    await key(driver, name);
    await driver.executeAsyncScript(SETTLED_SCRIPT);
  };
  let steps = 0;
  let onScreen = await measure('in');
  while (steps < 12 && onScreen >= 60) {
    await zoomStep('+');
    steps += 1;
    onScreen = await measure('in');
  }
  for (; steps > 0; steps -= 1) {
    await zoomStep('-');
    await measure('out');
  }
}

/** Both scenarios of one size, against the floor of the same program. */
async function measureSize(desktop, count, sizesByType, floor) {
  if (SCENARIOS.includes('fitted')) await measureFitted(desktop, count, sizesByType, floor);
  if (SCENARIOS.includes('readable')) await measureReadable(desktop, count, sizesByType, floor);
}

console.log(`canvas in the real program: ${STEPS} events per measurement, one per animation frame; WebKitGTK, default compositing, Xvfb`);
console.log(SEQUENCE ? 'every size in one program, one after another\n' : 'each size in a program of its own, with its own floor\n');
let sizesByType = null;
// Whether any scenario is measured per graph size (the threshold's has a graph of its own).
const bySize = SCENARIOS.some((scenario) => scenario !== 'threshold');
if (SEQUENCE) {
  const desktop = new Desktop();
  try {
    const driver = await startProgram(desktop);
    sizesByType = await measuredSizes(desktop);
    const floor = stats((await frames(driver, 'floor')).frames);
    if (SCENARIOS.includes('threshold')) await measureThreshold(desktop, sizesByType, floor);
    for (const count of bySize ? sizes : []) await measureSize(desktop, count, sizesByType, floor);
    const after = stats((await frames(driver, 'floor')).frames);
    console.log(`floor again at the end: p50 ${after.p50.toFixed(1)} / p95 ${after.p95.toFixed(1)} ms (load ${loadNow()})\n`);
  } finally {
    await desktop.dispose();
  }
} else {
  if (SCENARIOS.includes('threshold')) {
    const desktop = new Desktop();
    try {
      const driver = await startProgram(desktop);
      sizesByType = await measuredSizes(desktop);
      await measureThreshold(desktop, sizesByType, stats((await frames(driver, 'floor')).frames));
    } finally {
      await desktop.dispose();
    }
  }
  for (const count of bySize ? sizes : []) {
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

if (rows.fitted.length) {
  console.log(`fitted (${GRID.gapX} x ${GRID.gapY} px apart, opened whole):`);
  console.log('nodes  links  drawn after load  zoom | floor p50/p95 | pan p50/p95 ms (x floor)      | drag p50/p95 ms (x floor)     | handler p95 pan/drag ms | load 1 min');
  for (const row of rows.fitted) console.log(row);
  console.log('');
}
if (rows.readable.length) {
  console.log(`zoom 1 (${DENSE_GRID.gapX} x ${DENSE_GRID.gapY} px apart, the view ${VIEW_IN_MIDDLE ? 'in the middle of the graph' : "on the graph's first rows"}):`);
  console.log(`nodes  zoom  on screen | floor p50/p95 | pan p50/p95 ms (x floor)      | drag p50/p95 ms (x floor)     | drag ${GROUP} selected (x floor)  | handler p95 pan/drag/group ms | load 1 min`);
  for (const row of rows.readable) console.log(row);
  console.log('');
}
if (rows.threshold.length) {
  console.log('the light drawing\'s threshold (480 nodes, 420 x 680 px apart; zoomed in a step at a time from the whole graph, then back out):');
  console.log('way  zoom on screen drawn | pan p50/p95 ms (x floor)      | drag p50/p95 ms (x floor)     | load 1 min');
  for (const row of rows.threshold) console.log(row);
  console.log('');
}
if (rows.profile.length) {
  console.log('stages of a frame, medians in ms:');
  for (const row of rows.profile) console.log(row);
  console.log('');
}

const desktop = new Desktop();
try {
  if (STABILITY) {
    console.log('program opened on a saved graph (culling off), fitted, zoomed to the minimum and back, panned:');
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
