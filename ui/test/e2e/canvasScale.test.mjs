// Culling and large graphs on the real canvas: the threshold, nodes just
// added, and whole-graph select, delete and fit that culling never narrows;
// plus the drawn state of links and the zoom toolbar's rounding.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openApp, startStaticServer, waitFor } from './harness.mjs';
import { gridGraph, loadGraph, readStore, readViewport } from './graphFixtures.mjs';
import { viewStandsStill } from '../viewStill.mjs';

let server;
before(async () => {
  server = await startStaticServer();
});
after(async () => {
  await server?.close();
});

const drawnNodes = (page) => page.locator('.react-flow__node').count();

/** Jumps (zoom 1) to the first node the search lists for `text`. */
async function jumpTo(page, text) {
  await page.keyboard.press('Control+p');
  await page.getByPlaceholder('搜索节点... (Ctrl+P)').fill(text);
  await page.getByTestId('node-search-row').first().click();
  await waitFor(async () => Math.abs((await readViewport(page)).zoom - 1) < 1e-6, { what: 'zoom 1 after the jump', ...LOAD });
}

/** Whether the view shows the whole of a grid of `columns` × `rows` nodes (300 × 200 apart). */
async function showsWholeGrid(page, editor, columns, rows) {
  const { x, y, zoom } = await readViewport(page);
  const left = -x / zoom;
  const top = -y / zoom;
  return left <= 0 && top <= 0 && left + editor.width / zoom >= (columns - 1) * 300 + 220 && top + editor.height / zoom >= (rows - 1) * 200 + 70;
}

// Large graphs load slowly on a busy machine.
const LOAD = { timeout: 120000 };

async function showStats(page) {
  await page.getByRole('button', { name: '显示性能统计' }).click();
  return page.getByTestId('culling-panel');
}

describe('viewport culling', () => {
  test('500 nodes leave culling off, 501 turn it on; turning it off draws everything again', async () => {
    const app = await openApp(server);
    const { page } = app;
    page.setDefaultTimeout(LOAD.timeout);
    try {
      await page.waitForSelector('[data-testid="flow-editor"]');
      await loadGraph(page, gridGraph(500), { culling: {} });
      await waitFor(async () => (await drawnNodes(page)) === 500, { what: '500 drawn', ...LOAD });
      const panel = await showStats(page);
      assert.equal(await panel.getByTestId('culling-state').textContent(), '未启用');

      await loadGraph(page, gridGraph(501), { culling: {} });
      const stats = await showStats(page);
      await waitFor(async () => (await stats.getByTestId('culling-state').textContent()) === '已启用', { what: 'culling active', ...LOAD });
      // The opening fit of a loaded graph moves the view: jump only once it has settled.
      const editor = await page.getByTestId('flow-editor').boundingBox();
      await waitFor(() => showsWholeGrid(page, editor, 40, 13), { what: 'the opening fit', ...LOAD });
      await jumpTo(page, 'output 99');
      await waitFor(async () => (await drawnNodes(page)) < 501, { what: 'fewer drawn' });
      const drawn = await drawnNodes(page);
      assert.equal(await stats.getByTestId('culling-nodes').textContent(), `${drawn} / 501`);
      await page.getByTestId('culling-badge').filter({ hasText: `虚拟渲染已激活 (${drawn}/501 节点)` }).waitFor();
      // A drawn link never has a culled end.
      await waitFor(async () => {
        const links = await page.locator('.react-flow__edge').count();
        return (await stats.getByTestId('culling-edges').textContent()) === `${links} / ${gridGraph(501).edges.length}` && links < gridGraph(501).edges.length;
      }, { what: 'only links between drawn nodes' });

      // Culling off, the canvas is given every node again (it draws those around the view).
      await stats.getByLabel('启用虚拟渲染').uncheck();
      await waitFor(async () => (await stats.getByTestId('culling-nodes').textContent()) === '501 / 501', { what: 'all given again', ...LOAD });
      assert.equal(await page.getByTestId('culling-badge').count(), 0);
      await page.reload(LOAD);
      await waitFor(async () => (await drawnNodes(page)) === 501, { what: 'setting kept', ...LOAD });
      const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('virtual-render-storage')));
      assert.equal(stored.state.enabled, false);
      assert.equal(stored.version, 0);
    } finally {
      await app.close();
    }
  });

  test('at 1,000 nodes with culling on, F fits all of them and Ctrl+A then Delete removes all', async () => {
    const app = await openApp(server);
    const { page } = app;
    page.setDefaultTimeout(LOAD.timeout);
    try {
      await page.waitForSelector('[data-testid="flow-editor"]');
      const graph = gridGraph(1000, { columns: 40 });
      await loadGraph(page, graph, { culling: {} });
      await waitFor(async () => (await drawnNodes(page)) > 0, { what: 'first draw', ...LOAD });
      const editor = await page.getByTestId('flow-editor').boundingBox();
      await waitFor(() => showsWholeGrid(page, editor, 40, 25), { what: 'the opening fit', ...LOAD });

      // Zoom in so that few nodes are drawn, then F fits the whole graph, not only what is drawn.
      await jumpTo(page, 'output 99');
      await waitFor(async () => (await drawnNodes(page)) < 1000, { what: 'culled', ...LOAD });
      await page.keyboard.press('f');
      await waitFor(() => showsWholeGrid(page, editor, 40, 25), { what: 'the fit shows every node', ...LOAD });

      await jumpTo(page, 'output 99');
      await waitFor(async () => (await drawnNodes(page)) < 1000, { what: 'culled again', ...LOAD });
      await page.keyboard.press('Control+a');
      await page.keyboard.press('Delete');
      await waitFor(async () => (await readStore(page)).nodes.length === 0, { what: 'every node removed', ...LOAD });
      assert.equal((await readStore(page)).edges.length, 0);
      assert.equal(await drawnNodes(page), 0);
    } finally {
      await app.close();
    }
  });
});

describe('how the nodes on screen are drawn', () => {
  const isLight = (page) => page.evaluate(() => document.querySelector('.react-flow').classList.contains('lumen-drawn-light'));

  test('a fitted graph of 30 nodes is drawn in full, each node with its title readable; one of 2,000 is drawn light', async () => {
    const app = await openApp(server);
    const { page } = app;
    page.setDefaultTimeout(LOAD.timeout);
    try {
      await page.waitForSelector('[data-testid="flow-editor"]');
      const small = gridGraph(30, { columns: 6, gapX: 420, gapY: 680 });
      await loadGraph(page, small);
      await waitFor(async () => (await drawnNodes(page)) === 30, { what: '30 drawn', ...LOAD });
      await page.evaluate(viewStandsStill, 10);
      const { zoom } = await readViewport(page);
      assert.ok(zoom < 0.3, `fitted at ${zoom}`);
      assert.equal(await isLight(page), false);
      const faces = await page.evaluate((zoomNow) =>
        [...document.querySelectorAll('.react-flow__node')].map((node) => {
          const face = node.querySelector('[data-testid="node-face"]');
          const title = face.querySelector('.lumen-node-face-title');
          return {
            id: node.getAttribute('data-id'),
            shown: getComputedStyle(face).display !== 'none' && getComputedStyle(title).visibility === 'visible',
            text: title.textContent,
            // Letters on screen, and whether all of the title fits its band (a line cut off would overflow it by a line).
            onScreen: parseFloat(getComputedStyle(title).fontSize) * zoomNow,
            whole: title.scrollWidth <= title.clientWidth + 1 && title.scrollHeight < title.clientHeight + parseFloat(getComputedStyle(title).fontSize) / 2,
            colour: getComputedStyle(face).backgroundColor,
            built: node.firstElementChild.querySelector(':scope > :not(.react-flow__handle)') !== null,
          };
        }), zoom);
      for (const face of faces) {
        const node = small.nodes.find((candidate) => candidate.id === face.id);
        assert.ok(face.shown && face.whole && face.built, `${face.id}: ${JSON.stringify(face)}`);
        assert.equal(face.text, node.data.label);
        assert.ok(face.onScreen >= 9, `${face.id}: title ${face.onScreen} px on screen`);
      }
      // Each type keeps its own colour.
      const colours = new Map(faces.map((face) => [small.nodes.find((node) => node.id === face.id).type, face.colour]));
      assert.equal(new Set(colours.values()).size, colours.size);

      const large = gridGraph(2000, { columns: 40, gapX: 420, gapY: 680 });
      await loadGraph(page, large);
      await waitFor(async () => (await drawnNodes(page)) > 1000, { what: 'the graph drawn', ...LOAD });
      await page.evaluate(viewStandsStill, 10);
      assert.equal(await isLight(page), true);

      // Close in, only the nodes and links around the view are drawn, wherever the view goes.
      const drawnAround = () =>
        page.evaluate(() => ({
          nodes: document.querySelectorAll('.react-flow__node:not(.lumen-off-window)').length,
          links: document.querySelectorAll('.react-flow__edge').length,
          far: !!document.querySelector('.lumen-far-links'),
        }));
      for (const label of ['prompt 1000', 'output 1999']) {
        await jumpTo(page, label);
        await page.evaluate(viewStandsStill, 10);
        await waitFor(async () => !(await drawnAround(page)).far, { what: 'link views back' });
        const around = await drawnAround(page);
        assert.ok(around.nodes > 0 && around.nodes < 100 && around.links > 0 && around.links < 100, JSON.stringify(around));
        const id = large.nodes.find((node) => node.data.label === label).id;
        const shown = await page.locator(`.react-flow__node[data-id="${id}"]`).boundingBox();
        assert.ok(shown && shown.width > 100, `${label} drawn: ${JSON.stringify(shown)}`);
      }
      assert.equal(await isLight(page), false);
    } finally {
      await app.close();
    }
  });
});

describe('link view and zoom toolbar', () => {
  test('an invalid selected link is dashed with large red dots; a canvas link glows; the toolbar rounds the zoom', async () => {
    const app = await openApp(server);
    const { page } = app;
    try {
      await page.waitForSelector('[data-testid="flow-editor"]');
      const node = (id, type, x, y) => ({ id, type, position: { x, y }, data: { type } });
      const handles = { sourceHandle: 'prompt', targetHandle: 'prompt' };
      await loadGraph(page, {
        nodes: [node('a', 'prompt', 0, 0), node('b', 'imageGen', 500, 100), node('c', 'prompt', 0, 300), node('d', 'imageGen', 500, 400)],
        edges: [
          { id: 'bad', source: 'a', target: 'b', ...handles, type: 'comfyui', data: { type: 'invalid', label: '无效' } },
          { id: 'good', source: 'c', target: 'd', ...handles, type: 'comfyui', animated: true, style: { stroke: '#4B21FF', strokeWidth: 2 } },
        ],
      });
      await page.locator('.react-flow__edge[data-id="bad"]').waitFor();
      // Click the link a quarter of the way along (its label sits at the middle). The opening
      // fit may still move the view, so the point is found again for each try.
      await waitFor(async () => {
        const point = await page.evaluate(() => {
          const path = document.querySelector('.react-flow__edge[data-id="bad"] [data-testid="link-hit"]');
          const local = path.getPointAtLength(path.getTotalLength() / 4);
          const screen = new DOMPoint(local.x, local.y).matrixTransform(path.getScreenCTM());
          return { x: screen.x, y: screen.y };
        });
        await page.mouse.click(point.x, point.y);
        return (await page.locator('.react-flow__edge.selected[data-id="bad"]').count()) === 1;
      }, { what: 'link selected' });
      const bad = await page.evaluate(() => {
        const edge = document.querySelector('.react-flow__edge[data-id="bad"]');
        const line = edge.querySelector('[data-link-state]');
        const dots = [...edge.querySelectorAll('[data-testid="link-dot"]')].map((dot) => ({ r: dot.getAttribute('r'), fill: dot.getAttribute('fill'), stroke: dot.getAttribute('stroke-width') }));
        return { state: line.dataset.linkState, dash: line.style.strokeDasharray, dots, selected: edge.classList.contains('selected') };
      });
      assert.deepEqual(bad, { state: 'invalid', dash: '5, 5', dots: [{ r: '7', fill: '#ff4444', stroke: '2' }, { r: '7', fill: '#ff4444', stroke: '2' }], selected: true });
      await page.getByTestId('link-label').filter({ hasText: '无效' }).waitFor();

      const good = await page.evaluate(() => {
        const edge = document.querySelector('.react-flow__edge[data-id="good"]');
        const line = edge.querySelector('[data-link-state]');
        const hit = edge.querySelector('[data-testid="link-hit"]');
        return {
          state: line.dataset.linkState,
          filter: line.style.filter,
          // Every glowing link draws with the one glow filter in the document.
          glows: document.querySelectorAll('filter#lumen-link-glow').length,
          blur: document.querySelector('filter#lumen-link-glow feGaussianBlur')?.getAttribute('stdDeviation'),
          dotFill: edge.querySelector('[data-testid="link-dot"]').getAttribute('fill'),
          hitWidth: hit.getAttribute('stroke-width'),
          hitStroke: hit.getAttribute('stroke'),
        };
      });
      assert.deepEqual(good, { state: 'animated', filter: 'url("#lumen-link-glow")', glows: 1, blur: '3', dotFill: '#4B21FF', hitWidth: '25', hitStroke: 'transparent' });

      // Backspace with only a link selected removes that link.
      await page.keyboard.press('Backspace');
      await waitFor(async () => (await readStore(page)).edges.map((edge) => edge.id).join() === 'good', { what: 'link removed' });

    } finally {
      await app.close();
    }
  });

  test('with many nodes on screen a node is drawn as its card and face alone; with few, in full', async () => {
    const seed = () => {
      const node = (id, type, x, y = 0) => ({ id, type, position: { x, y }, data: { type } });
      const link = (id, source) => ({ id, source, target: 'i', sourceHandle: 'prompt', targetHandle: 'prompt', type: 'comfyui', animated: true });
      // Below the three nodes under test, more output nodes than are drawn in full: the opening fit shows them all.
      const crowd = Array.from({ length: 260 }, (_, index) => node(`c${index}`, 'output', (index % 20) * 350, 800 + Math.floor(index / 20) * 300));
      const graph = {
        nodes: [node('p', 'prompt', 0), node('i', 'imageGen', 500), node('q', 'prompt', 0, 400), ...crowd],
        edges: [link('l', 'p'), link('m', 'q')],
      };
      localStorage.setItem('lumen-weave-canvas', JSON.stringify({ state: graph, version: 1 }));
      const record = { enabled: false, nodeThreshold: 500, viewportBuffer: 0.2, preloadMargin: 0.2, savedViewport: { x: 100, y: 200, zoom: 0.2 } };
      localStorage.setItem('virtual-render-storage', JSON.stringify({ state: record, version: 0 }));
    };
    const app = await openApp(server, { initScripts: [seed] });
    const { page } = app;
    page.setDefaultTimeout(LOAD.timeout);
    const drawn = () =>
      page.evaluate(() => {
        const node = document.querySelector('.react-flow__node[data-id="p"]');
        const card = node.firstElementChild;
        const box = card.getBoundingClientRect();
        return {
          card: getComputedStyle(card).visibility,
          shadow: getComputedStyle(card).boxShadow !== 'none',
          face: getComputedStyle(node.querySelector('[data-testid="node-face"]')).display !== 'none',
          text: getComputedStyle(node.querySelector('textarea')).visibility,
          handle: getComputedStyle(node.querySelector('.react-flow__handle')).visibility,
          glow: getComputedStyle(document.querySelector('.react-flow__edge[data-id="l"] [data-link-state]')).filter !== 'none',
          size: [box.width, box.height].map((side) => Math.round(side / Number(/scale\(([^)]+)\)/.exec(document.querySelector('.react-flow__viewport').style.transform)[1]))),
        };
      });
    // The view moves as a layer painted at screen scale: the viewport itself only
    // translates, its children carry the zoom, and nodes sit where the view puts them.
    const layer = () =>
      page.evaluate(() => {
        const viewport = document.querySelector('.react-flow__viewport');
        const style = getComputedStyle(viewport);
        const flowTransform = new DOMMatrixReadOnly(style.transform);
        const zoom = flowTransform.a;
        const frame = document.querySelector('.react-flow').getBoundingClientRect();
        const image = document.querySelector('.react-flow__node[data-id="i"]').getBoundingClientRect();
        // Where each link's own geometry puts its ends on screen, against where its path is drawn.
        const linkOffsets = (id) => {
          const pathElement = document.querySelector(`.react-flow__edge[data-id="${id}"] .react-flow__edge-path`);
          const ends = [pathElement.getPointAtLength(0), pathElement.getPointAtLength(pathElement.getTotalLength())].map((point) => [
            frame.left + flowTransform.e + point.x * zoom,
            frame.top + flowTransform.f + point.y * zoom,
          ]);
          const path = pathElement.getBoundingClientRect();
          return [
            path.left - Math.min(ends[0][0], ends[1][0]),
            path.right - Math.max(ends[0][0], ends[1][0]),
            path.top - Math.min(ends[0][1], ends[1][1]),
            path.bottom - Math.max(ends[0][1], ends[1][1]),
          ];
        };
        return {
          linkEnds: [...linkOffsets('l'), ...linkOffsets('m')],
          layerScale: Number(style.scale) * zoom,
          childScales: Array.from(viewport.children, (child) => Number(getComputedStyle(child).scale) / zoom),
          imageAt: [image.left - frame.left - flowTransform.e, image.top - frame.top - flowTransform.f].map((offset) => offset / zoom),
        };
      });
    const assertScreenScaleLayer = async () => {
      const { linkEnds, layerScale, childScales, imageAt } = await layer();
      assert.ok(linkEnds.every((offset) => Math.abs(offset) < 2), `link drawn off its geometry by ${linkEnds}`);
      assert.ok(Math.abs(layerScale - 1) < 1e-4, `layer scale ${layerScale}`);
      assert.ok(childScales.length > 0 && childScales.every((scale) => Math.abs(scale - 1) < 1e-4), `child scales ${childScales}`);
      assert.ok(Math.abs(imageAt[0] - 500) < 1 && Math.abs(imageAt[1]) < 1, `image node at ${imageAt}`);
    };
    try {
      await page.locator('.react-flow.lumen-drawn-light .react-flow__edge[data-id="l"]').waitFor();
      await page.evaluate(viewStandsStill, 10);
      const far = await drawn();
      assert.deepEqual({ ...far, size: undefined }, { card: 'visible', shadow: false, face: true, text: 'hidden', handle: 'hidden', glow: false, size: undefined });
      await assertScreenScaleLayer();
      await jumpTo(page, 'prompt');
      await assertScreenScaleLayer();
      // The line drawn while linking is mounted later, and takes the zoom too.
      await page.getByRole('button', { name: '缩小' }).click();
      await waitFor(async () => (await readViewport(page)).zoom < 0.95, { what: 'zoomed out a step' });
      // The zoom is animated: wait for ten frames without a change.
      await page.evaluate(viewStandsStill, 10);
      const { zoom } = await readViewport(page);
      const handle = await page.locator('.react-flow__node[data-id="p"] .react-flow__handle.source').first().boundingBox();
      await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
      await page.mouse.down();
      await page.mouse.move(handle.x + 40, handle.y + 60, { steps: 4 });
      const line = page.locator('svg.react-flow__connectionline');
      await line.waitFor({ state: 'attached' });
      assert.ok(Math.abs(Number(await line.evaluate((svg) => getComputedStyle(svg).scale)) - zoom) < 1e-4);
      await page.mouse.up();
      await line.waitFor({ state: 'detached' });

      // While a node is dragged the view is not a layer of its own: repainting a
      // moving node inside that layer costs more than the pans it saves.
      const layered = () => page.evaluate(() => getComputedStyle(document.querySelector('.react-flow__viewport')).willChange);
      assert.equal(await layered(), 'transform');
      const image = await page.locator('.react-flow__node[data-id="i"]').boundingBox();
      await page.mouse.move(image.x + 40, image.y + 12);
      await page.mouse.down();
      await page.mouse.move(image.x + 41, image.y + 13);
      await page.mouse.move(image.x + 60, image.y + 30, { steps: 4 });
      await page.locator('.react-flow__node.dragging[data-id="i"]').waitFor();
      assert.equal(await layered(), 'auto');
      await page.mouse.up();
      await page.locator('.react-flow__node.dragging').waitFor({ state: 'detached' });
      assert.equal(await layered(), 'transform');
      const near = await drawn();
      assert.deepEqual({ ...near, size: undefined }, { card: 'visible', shadow: true, face: false, text: 'visible', handle: 'visible', glow: true, size: undefined });
      // The contents keep their layout drawn light: the card is as large either way, so links end where they did.
      assert.deepEqual(far.size, near.size);
    } finally {
      await app.close();
    }
  });

  test('the zoom toolbar shows 76% at zoom 0.756', async () => {
    const seed = () => {
      const record = { enabled: false, nodeThreshold: 500, viewportBuffer: 0.2, preloadMargin: 0.2, savedViewport: { x: 0, y: 0, zoom: 0.756 } };
      localStorage.setItem('virtual-render-storage', JSON.stringify({ state: record, version: 0 }));
    };
    const app = await openApp(server, { initScripts: [seed] });
    try {
      await app.page.getByTestId('zoom-level').filter({ hasText: /^76%$/ }).waitFor();
    } finally {
      await app.close();
    }
  });
});
