// A saved graph opened with many nodes on screen: its nodes come up as bare
// cards, their links (drawn light by a layer of their own) end exactly where
// they end when every node is built and follow a dragged node, and a node's
// contents are built once the view comes close enough to draw it in full.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openApp, startStaticServer, waitFor } from './harness.mjs';
import { gridGraph, loadGraph, readStore } from './graphFixtures.mjs';
import { viewStandsStill } from '../viewStill.mjs';

let server;
before(async () => {
  server = await startStaticServer();
});
after(async () => {
  await server?.close();
});

// Twelve rows of 25 nodes: the start-up fit shows them all, more than are drawn in full.
const GRAPH = gridGraph(300, { columns: 25, gapX: 420, gapY: 680 });
const drawnLight = (page) => page.evaluate(() => document.querySelector('.react-flow').classList.contains('lumen-drawn-light'));

/**
 * Each link's drawn path, by link id, once the view stands still and every link
 * is drawn (or, with `every` false, those the canvas draws around the view).
 */
async function linkPaths(page, every = true) {
  const drawn = (count) => document.querySelectorAll('.react-flow__edge-path').length === count;
  if (every) await waitFor(() => page.evaluate(drawn, GRAPH.edges.length), { what: 'every link drawn' });
  await page.evaluate(viewStandsStill, 10);
  return page.evaluate(() =>
    Object.fromEntries([...document.querySelectorAll('.react-flow__edge')].map((edge) => [edge.getAttribute('data-id'), edge.querySelector('.react-flow__edge-path').getAttribute('d')])),
  );
}

/** Equal paths, to half a pixel: handles measured at another zoom land a hair apart. */
function assertSamePaths(actual, expected) {
  assert.deepEqual(Object.keys(actual).sort(), Object.keys(expected).sort());
  for (const [id, path] of Object.entries(expected)) {
    const want = path.match(/-?[\d.]+/g).map(Number);
    const got = actual[id].match(/-?[\d.]+/g).map(Number);
    assert.equal(got.length, want.length, id);
    assert.ok(got.every((value, index) => Math.abs(value - want[index]) < 0.5), `link ${id}: ${actual[id]} against ${path}`);
  }
}

/** The nodes whose cards hold more than their handles. */
const builtNodes = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('.react-flow__node')]
      .filter((node) => node.firstElementChild?.querySelector(':scope > :not(.react-flow__handle)'))
      .map((node) => node.getAttribute('data-id')),
  );

test('a saved graph opened on many nodes draws bare cards with their links in place, and builds a node once drawn in full', async () => {
  const app = await openApp(server);
  const { page } = app;
  try {
    await page.waitForSelector('[data-testid="flow-editor"]');
    // Drawn once in full, never measured before: every node is built, and the graph is saved with its sizes.
    await loadGraph(page, GRAPH);
    const fullPaths = await linkPaths(page);
    assert.equal((await builtNodes(page)).length, GRAPH.nodes.length);
    await waitFor(async () => (await readStore(page)).nodes.every((node) => node.measured?.width > 0), { what: 'sizes saved' });
    const saved = await readStore(page);

    await loadGraph(page, { nodes: saved.nodes, edges: saved.edges });
    assertSamePaths(await linkPaths(page), fullPaths);
    assert.ok(await drawnLight(page));
    const builtFar = await builtNodes(page);
    assert.ok(builtFar.length < GRAPH.nodes.length / 2, `built far out: ${builtFar}`);

    // Drawn light, a dragged node's links follow it.
    const endOf = (path) => path.match(/-?[\d.]+/g).map(Number).slice(-2);
    const before = (await readStore(page)).nodes.find((node) => node.id === 'n1').position;
    const box = await page.locator('.react-flow__node[data-id="n1"]').boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + 40, box.y + box.height / 2 + 30, { steps: 6 });
    await page.mouse.up();
    await waitFor(async () => (await readStore(page)).nodes.find((node) => node.id === 'n1').position.x !== before.x, { what: 'node moved' });
    const after = (await readStore(page)).nodes.find((node) => node.id === 'n1').position;
    const moved = await linkPaths(page);
    const [x0, y0] = endOf(fullPaths.e1);
    const [x1, y1] = endOf(moved.e1);
    assert.ok(Math.abs(x1 - x0 - (after.x - before.x)) < 0.5 && Math.abs(y1 - y0 - (after.y - before.y)) < 0.5, `link end ${[x1, y1]} after the node moved by ${[after.x - before.x, after.y - before.y]} from ${[x0, y0]}`);
    fullPaths.e1 = moved.e1;
    fullPaths.e2 = moved.e2;

    // Zoomed in about the middle until few enough nodes are on screen to draw them in full.
    for (let step = 0; step < 12 && (await drawnLight(page)); step += 1) {
      await page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown', { key: '=', bubbles: true, cancelable: true })));
      await page.evaluate(viewStandsStill, 10);
    }
    await waitFor(async () => (await builtNodes(page)).some((id) => !builtFar.includes(id)), { what: 'a node built once in reach' });
    // The canvas's own link views are back for the links around the view.
    await waitFor(() => page.evaluate(() => !document.querySelector('.lumen-far-links') && !!document.querySelector('.react-flow__edge')), { what: 'link views back' });
    const near = await linkPaths(page, false);
    assert.ok(Object.keys(near).length > 0);
    assertSamePaths(near, Object.fromEntries(Object.keys(near).map((id) => [id, fullPaths[id]])));
  } finally {
    await app.close();
  }
});
