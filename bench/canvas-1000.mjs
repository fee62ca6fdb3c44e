// Canvas speed at scale, in headless Chromium against the built interface
// (build it first: `npx vite build` in ui, or scripts/build.sh).
// For graphs of 100, 500, 1,000 and 2,000 nodes (with links) prints: time to
// first render, one drag step (store update + persisted write, and to the next
// frame), one pan frame (culling off and on), the visible-node computation,
// and the size and write time of the persisted graph.
// Run: node bench/canvas-1000.mjs        (SIZES=1000 for one size)
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { openApp, startStaticServer } from '../ui/test/e2e/harness.mjs';
import { canvasRecord, gridGraph } from '../ui/test/e2e/graphFixtures.mjs';

const sizes = (process.env.SIZES ?? '100,500,1000,2000').split(',').map(Number);
const STEPS = Number(process.env.STEPS ?? 120);

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
};
const summary = (values) => `p50 ${percentile(values, 50).toFixed(2)} / p95 ${percentile(values, 95).toFixed(2)} ms`;

// The culling maths, straight from the interface's source.
async function loadCulling() {
  const require = createRequire(join(import.meta.dirname, '../ui/package.json'));
  const ts = require('typescript');
  const { readFileSync } = await import('node:fs');
  const source = readFileSync(join(import.meta.dirname, '../ui/editor/viewport/viewportCulling.ts'), 'utf8');
  const { outputText } = ts.transpileModule(source, { compilerOptions: { module: ts.ModuleKind.ESNext, target: ts.ScriptTarget.ES2022 } });
  const dir = mkdtempSync(join(tmpdir(), 'lumen-bench-'));
  const file = join(dir, 'viewportCulling.mjs');
  writeFileSync(file, outputText);
  try {
    return await import(file);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

function seed([record, count, culling]) {
  if (!sessionStorage.getItem('seeded')) {
    sessionStorage.setItem('seeded', '1');
    localStorage.setItem('lumen-weave-canvas', record);
    localStorage.setItem('virtual-render-storage', JSON.stringify({ state: { enabled: culling, nodeThreshold: 500, viewportBuffer: 0.2, preloadMargin: 0.2, savedViewport: null }, version: 0 }));
  }
  const watch = () => {
    if (document.querySelectorAll('.react-flow__node').length >= Math.min(count, culling ? 1 : count)) window.__firstRenderAt = performance.now();
    else requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
}

// Dispatches one event per frame and times the synchronous handling and the frame.
function framesWhile([kind, steps]) {
  return new Promise((done) => {
    const sync = [];
    const frames = [];
    const pane = document.querySelector('.react-flow__pane');
    const node = document.querySelector('.react-flow__node');
    let box = node.getBoundingClientRect();
    let x = box.x + 30;
    let y = box.y + 10;
    if (kind === 'drag') node.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, clientX: x, clientY: y, button: 0, buttons: 1, view: window }));
    let last = null;
    let step = 0;
    const frame = (now) => {
      if (last !== null) frames.push(now - last);
      last = now;
      if (step === steps) {
        if (kind === 'drag') window.dispatchEvent(new MouseEvent('mouseup', { bubbles: true, clientX: x, clientY: y, button: 0, view: window }));
        done({ sync, frames });
        return;
      }
      step += 1;
      const started = performance.now();
      if (kind === 'drag') {
        x += 3;
        y += step % 2 ? 2 : -2;
        window.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, clientX: x, clientY: y, buttons: 1, view: window }));
      } else {
        // Back and forth, so the view stays over the graph.
        const sign = Math.floor((step - 1) / 30) % 2 ? -1 : 1;
        pane.dispatchEvent(new WheelEvent('wheel', { bubbles: true, cancelable: true, deltaX: 12 * sign, deltaY: 8 * sign, clientX: 400, clientY: 300, view: window }));
      }
      sync.push(performance.now() - started);
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

function persistedWrite(repeats) {
  const text = localStorage.getItem('lumen-weave-canvas');
  const times = [];
  for (let i = 0; i < repeats; i += 1) {
    const started = performance.now();
    const again = JSON.stringify(JSON.parse(text));
    localStorage.setItem('lumen-weave-canvas', again);
    times.push(performance.now() - started);
  }
  return { bytes: new Blob([text]).size, times };
}

async function measure(server, count, culling) {
  const graph = gridGraph(count);
  const app = await openApp(server, { initScripts: [{ fn: seed, arg: [canvasRecord(graph), count, culling] }] });
  try {
    const { page } = app;
    await page.waitForFunction(() => window.__firstRenderAt !== undefined, null, { timeout: 120000 });
    const firstRender = await page.evaluate(() => window.__firstRenderAt);
    // Let the start-up fit finish.
    await page.waitForTimeout(1200);
    const drawn = await page.locator('.react-flow__node').count();
    const pan = await page.evaluate(framesWhile, ['pan', STEPS]);
    const drag = await page.evaluate(framesWhile, ['drag', STEPS]);
    const write = await page.evaluate(persistedWrite, 30);
    return { count, edges: graph.edges.length, firstRender, pan, drag, write, drawn };
  } finally {
    await app.close();
  }
}

const server = await startStaticServer();
const culling = await loadCulling();
try {
  console.log(`canvas benchmark: ${STEPS} steps per measurement, headless Chromium (software rendering)`);
  for (const count of sizes) {
    const off = await measure(server, count, false);
    console.log(`\n${count} nodes, ${off.edges} links`);
    console.log(`  first render (all nodes drawn, from navigation): ${off.firstRender.toFixed(0)} ms`);
    console.log(`  drag step, store update + persisted write:        ${summary(off.drag.sync)}`);
    console.log(`  drag step, frame to frame:                        ${summary(off.drag.frames)}`);
    console.log(`  pan frame, handling:                              ${summary(off.pan.sync)}`);
    console.log(`  pan frame, frame to frame:                        ${summary(off.pan.frames)}`);
    console.log(`  persisted graph: ${(off.write.bytes / 1024).toFixed(0)} KiB, serialise + write ${summary(off.write.times)}`);
    const nodes = gridGraph(count).nodes;
    const times = [];
    for (let i = 0; i < 300; i += 1) {
      const started = performance.now();
      culling.getVisibleNodes(nodes, { x: -i * 10, y: -i * 5, zoom: 1 }, 1344, 844, 0.2);
      times.push(performance.now() - started);
    }
    console.log(`  visible-node computation (Node, same code):       ${summary(times)}`);
    if (count > 500) {
      const on = await measure(server, count, true);
      console.log(`  with culling on: ${on.drawn} of ${count} drawn after the start-up fit (the whole graph is in view)`);
      console.log(`    pan frame, handling:                            ${summary(on.pan.sync)}`);
      console.log(`    pan frame, frame to frame:                      ${summary(on.pan.frames)}`);
      console.log(`    drag step, store update + persisted write:      ${summary(on.drag.sync)}`);
    }
  }
} finally {
  await server.close();
}
