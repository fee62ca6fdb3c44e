// The flow editor on the real canvas in Chromium: adding, linking, dragging,
// undo and redo, deleting, selecting, moving, searching, menus, wheel zoom,
// and a reload that restores the graph with nothing highlighted.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { addFromToolbar, openApp, startStaticServer, waitFor } from './harness.mjs';
import { loadGraph, readStore, readViewport } from './graphFixtures.mjs';

let server;
before(async () => {
  server = await startStaticServer();
});
after(async () => {
  await server?.close();
});

const nodeBox = (page, id) => page.locator(`.react-flow__node[data-id="${id}"]`).boundingBox();
const selectedCount = (page) => page.locator('.react-flow__node.selected').count();
const nodeCount = (page) => page.locator('.react-flow__node').count();
const edgeCount = (page) => page.locator('.react-flow__edge').count();

async function dragBy(page, id, dx, dy) {
  const box = await nodeBox(page, id);
  const x = box.x + 40;
  const y = box.y + 12;
  await page.mouse.move(x, y);
  await page.mouse.down();
  // The drag starts on the first pointer step, from where that step ends: keep it small.
  await page.mouse.move(x + 1, y + 1);
  await page.mouse.move(x + dx / 2, y + dy / 2, { steps: 5 });
  await page.mouse.move(x + dx, y + dy, { steps: 5 });
  await page.mouse.up();
}

async function link(page, sourceId, sourceHandle, targetId, targetHandle) {
  const from = await page.locator(`.react-flow__node[data-id="${sourceId}"] .react-flow__handle.source[data-handleid="${sourceHandle}"]`).boundingBox();
  const to = await page.locator(`.react-flow__node[data-id="${targetId}"] .react-flow__handle.target[data-handleid="${targetHandle}"]`).boundingBox();
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 8 });
  await page.mouse.up();
}

const positionOf = async (page, id) => (await readStore(page)).nodes.find((node) => node.id === id)?.position;

describe('the flow editor', () => {
  test('add, link, drag, undo and redo, delete, reload', async () => {
    const app = await openApp(server);
    const { page } = app;
    try {
      await page.waitForSelector('[data-testid="flow-editor"]');
      const tools = [
        ['input', 'prompt'],
        ['generation', 'imageGen'],
        ['output', 'output'],
      ];
      for (const [group, tool] of tools) await addFromToolbar(page, group, tool);
      await waitFor(async () => (await nodeCount(page)) === 3, { what: 'three nodes' });
      const [promptId, imageId, outputId] = (await readStore(page)).nodes.map((node) => node.id);

      // The generation queue floats over the right edge: fold it away.
      await page.click('[data-testid="generation-queue"] header');
      // The three land on one point: pull the two on top apart, clear of the prompt node's width and
      // wholly inside the canvas (the folded queue, zoom buttons and minimap sit along the right edge).
      await dragBy(page, outputId, -700, 0);
      await dragBy(page, imageId, 380, 0);
      // Then the prompt and image further left, so the image node's right-hand handle is clear of the overlays.
      await dragBy(page, promptId, -250, 0);
      await dragBy(page, imageId, -250, 0);
      await waitFor(async () => {
        const [prompt, image, output] = await Promise.all([promptId, imageId, outputId].map((id) => positionOf(page, id)));
        return image.x > prompt.x + 200 && output.x < prompt.x - 300;
      }, { what: 'nodes apart' });

      await link(page, promptId, 'prompt', imageId, 'prompt');
      await link(page, imageId, 'image', outputId, 'image');
      await link(page, imageId, 'image', outputId, 'image');
      await waitFor(async () => (await readStore(page)).edges.length === 2, { what: 'two links' });
      const edges = (await readStore(page)).edges;
      assert.deepEqual(
        edges.map(({ source, target, sourceHandle, targetHandle, type, animated, style }) => ({ source, target, sourceHandle, targetHandle, type, animated, style })),
        [
          { source: promptId, target: imageId, sourceHandle: 'prompt', targetHandle: 'prompt', type: 'comfyui', animated: true, style: { stroke: '#4B21FF', strokeWidth: 2 } },
          { source: imageId, target: outputId, sourceHandle: 'image', targetHandle: 'image', type: 'comfyui', animated: true, style: { stroke: '#4B21FF', strokeWidth: 2 } },
        ],
      );

      // One drag is one undo step, however many pointer steps it took; positions snap to 15.
      const before = await positionOf(page, promptId);
      await dragBy(page, promptId, 0, 200);
      await waitFor(async () => (await positionOf(page, promptId)).y >= before.y + 180, { what: 'drag stored' });
      const dragged = await positionOf(page, promptId);
      assert.equal(dragged.y % 15, 0);
      await page.keyboard.press('Control+z');
      await waitFor(async () => (await positionOf(page, promptId)).y === before.y, { what: 'undo of the whole drag' });
      await page.keyboard.press('Control+y');
      await waitFor(async () => (await positionOf(page, promptId)).y === dragged.y, { what: 'redo of the drag' });

      // Delete with nothing selected removes nothing.
      await page.mouse.click(200, 800);
      await page.keyboard.press('Delete');
      assert.equal(await nodeCount(page), 3);

      // Delete removes the clicked node and its links, once.
      await page.locator(`.react-flow__node[data-id="${outputId}"]`).click();
      await waitFor(async () => (await selectedCount(page)) === 1, { what: 'a click selects' });
      await page.keyboard.press('Delete');
      await waitFor(async () => (await nodeCount(page)) === 2 && (await edgeCount(page)) === 1, { what: 'Delete' });
      // ... and one undo brings them back.
      await page.keyboard.press('Control+z');
      await waitFor(async () => (await nodeCount(page)) === 3 && (await edgeCount(page)) === 2, { what: 'undo of Delete' });

      await page.locator(`.react-flow__node[data-id="${imageId}"]`).click();
      await page.keyboard.press('Backspace');
      await waitFor(async () => (await nodeCount(page)) === 2 && (await edgeCount(page)) === 0, { what: 'Backspace' });

      // A reload restores the graph with nothing highlighted.
      await page.locator(`.react-flow__node[data-id="${promptId}"]`).click();
      await page.reload();
      await waitFor(async () => (await nodeCount(page)) === 2, { what: 'graph after reload' });
      assert.equal(await selectedCount(page), 0);
      assert.deepEqual((await readStore(page)).nodes.map((node) => node.id), [promptId, outputId]);
    } finally {
      await app.close();
    }
  });

  test('select all, arrows, Ctrl+click, search, context menus and keys in text fields', async () => {
    const app = await openApp(server);
    const { page } = app;
    try {
      await page.waitForSelector('[data-testid="flow-editor"]');
      const node = (id, type, x, y, label) => ({ id, type, position: { x, y }, data: { type, ...(label ? { label } : {}) } });
      await loadGraph(page, {
        nodes: [node('p1', 'prompt', 0, 0), node('g1', 'imageGen', 400, 0, 'Prompt helper'), node('o1', 'output', 800, 0), node('v1', 'videoGen', 0, 400)],
        edges: [{ id: 'l1', source: 'p1', target: 'g1', sourceHandle: 'prompt', targetHandle: 'prompt', type: 'comfyui', animated: true }],
      });
      await waitFor(async () => (await nodeCount(page)) === 4, { what: 'four nodes' });

      await page.keyboard.press('Control+a');
      await waitFor(async () => (await selectedCount(page)) === 4, { what: 'Ctrl+A highlights all' });

      // Ctrl+click takes a node out of the selection and puts it back.
      await page.locator('.react-flow__node[data-id="o1"]').click({ modifiers: ['Control'] });
      await waitFor(async () => (await selectedCount(page)) === 3, { what: 'Ctrl+click removes' });
      await page.locator('.react-flow__node[data-id="o1"]').click({ modifiers: ['Control'] });
      await waitFor(async () => (await selectedCount(page)) === 4, { what: 'Ctrl+click adds' });

      // A plain click selects one node; arrows move it by 1, with Shift by 10; Alt+arrow is not ours.
      // On the header: the body's controls (a disabled run button) take clicks of their own.
      await page.locator('.react-flow__node[data-id="v1"]').click({ position: { x: 40, y: 12 } });
      await waitFor(async () => (await selectedCount(page)) === 1, { what: 'plain click' });
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('Shift+ArrowRight');
      await page.keyboard.press('ArrowUp');
      await page.keyboard.press('Alt+ArrowLeft');
      await waitFor(async () => {
        const position = await positionOf(page, 'v1');
        return position.x === 11 && position.y === 399;
      }, { what: 'arrow moves' });

      // Escape clears the selection.
      await page.keyboard.press('Escape');
      await waitFor(async () => (await selectedCount(page)) === 0, { what: 'Escape clears' });

      // Ctrl+P: the search lists by type or label in any case; keys typed there move or delete nothing.
      // On its header: a click in the node's text field would keep the keys there.
      await page.locator('.react-flow__node[data-id="p1"]').click({ position: { x: 40, y: 12 } });
      await page.keyboard.press('Control+p');
      const field = page.getByPlaceholder('搜索节点... (Ctrl+P)');
      await field.waitFor();
      assert.equal(await page.evaluate(() => document.activeElement?.tagName), 'INPUT');
      await field.fill('PROMPT');
      await waitFor(async () => (await page.getByTestId('node-search-row').count()) === 2, { what: 'two matches' });
      await page.keyboard.press('Delete');
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press('Escape');
      assert.equal(await nodeCount(page), 4);
      assert.deepEqual(await positionOf(page, 'p1'), { x: 0, y: 0 });
      assert.equal(await page.getByTestId('node-search').count(), 1);
      await field.fill('nothing like it');
      await page.getByText('没有找到节点').waitFor();
      await field.fill('output');
      await page.getByTestId('node-search-row').click();
      await waitFor(async () => (await page.getByTestId('node-search').count()) === 0, { what: 'the jump closes the search' });
      // The jump centres (1000, 100) at zoom 1.
      await waitFor(async () => {
        const viewport = await readViewport(page);
        const box = await page.getByTestId('flow-editor').boundingBox();
        return Math.abs(viewport.zoom - 1) < 1e-6 && Math.abs(viewport.x - (box.width / 2 - 1000)) < 1 && Math.abs(viewport.y - (box.height / 2 - 100)) < 1;
      }, { what: 'view centred on the node' });

      // Context menu on a node that is not selected: "删除节点" removes only that node.
      await page.keyboard.press('Control+a');
      await page.locator('.react-flow__node[data-id="o1"]').click({ button: 'right' });
      const menu = page.getByTestId('canvas-context-menu');
      await menu.waitFor();
      await page.locator('.react-flow__node[data-id="g1"]').click({ button: 'right' });
      assert.equal(await menu.count(), 1);
      await menu.getByRole('menuitem', { name: '删除节点' }).click();
      await waitFor(async () => (await readStore(page)).nodes.length === 3, { what: 'menu delete' });
      assert.deepEqual((await readStore(page)).nodes.map((entry) => entry.id), ['p1', 'o1', 'v1']);
      assert.equal((await readStore(page)).edges.length, 0);
      assert.equal(await menu.count(), 0);

      // Context menu on empty canvas.
      const editor = await page.getByTestId('flow-editor').boundingBox();
      await page.mouse.click(editor.x + 150, editor.y + editor.height - 30, { button: 'right' });
      await menu.getByRole('menuitem', { name: '取消选择' }).click();
      await waitFor(async () => (await selectedCount(page)) === 0, { what: 'menu clears the selection' });
      await page.mouse.click(editor.x + 150, editor.y + editor.height - 30, { button: 'right' });
      await menu.getByRole('menuitem', { name: '全选节点' }).click();
      await waitFor(async () => (await selectedCount(page)) === 3, { what: 'menu selects all' });
      await page.mouse.click(editor.x + 150, editor.y + editor.height - 30, { button: 'right' });
      await page.keyboard.press('Escape');
      await waitFor(async () => (await menu.count()) === 0, { what: 'Escape closes the menu' });
      assert.equal(await selectedCount(page), 3);

      // Ctrl+D duplicates the selection 50 right and 50 down; the copies become the selection.
      await page.keyboard.press('Control+d');
      await waitFor(async () => (await readStore(page)).nodes.length === 6, { what: 'duplicates' });
      const copies = (await readStore(page)).nodes.slice(3);
      assert.deepEqual(copies.map((copy) => copy.position), [{ x: 50, y: 50 }, { x: 850, y: 50 }, { x: 61, y: 449 }]);
      await waitFor(async () => (await selectedCount(page)) === 3, { what: 'copies selected' });
    } finally {
      await app.close();
    }
  });

  test('the first view fits the graph it starts with, saved with its sizes or never drawn', async () => {
    const app = await openApp(server);
    const { page } = app;
    // Two nodes far apart, which no view at zoom 1 holds both of; each case elsewhere, so the view kept from the one before cannot hold them.
    const pair = (left, withSizes) => ({
      nodes: [0, 1].map((index) => ({
        id: `n${index}`,
        type: 'prompt',
        position: { x: left + index * 3000, y: index * 1500 },
        data: { type: 'prompt', label: `prompt ${index}` },
        ...(withSizes ? { measured: { width: 320, height: 252 } } : {}),
      })),
      edges: [],
    });
    try {
      await page.waitForSelector('[data-testid="flow-editor"]');
      for (const [left, withSizes] of [[0, true], [20000, false]]) {
        await loadGraph(page, pair(left, withSizes));
        await waitFor(
          async () => {
            const pane = await page.locator('.react-flow__pane').boundingBox();
            const boxes = await Promise.all(['n0', 'n1'].map((id) => nodeBox(page, id)));
            return boxes.every((box) => box && box.x >= pane.x && box.y >= pane.y && box.x + box.width <= pane.x + pane.width && box.y + box.height <= pane.y + pane.height);
          },
          { what: `both nodes in view (saved with sizes: ${withSizes})` },
        );
        assert.ok((await readViewport(page)).zoom < 0.5);
      }
    } finally {
      await app.close();
    }
  });

  test('the editor wheel zoom over the minimap keeps the point under the pointer', async () => {
    const app = await openApp(server);
    const { page } = app;
    try {
      await page.waitForSelector('.react-flow__minimap');
      const minimap = await page.locator('.react-flow__minimap').boundingBox();
      const editor = await page.getByTestId('flow-editor').boundingBox();
      const px = minimap.x + minimap.width / 2;
      const py = minimap.y + minimap.height / 2;
      const start = await readViewport(page);
      assert.equal(start.zoom, 1);
      const canvasPoint = (viewport) => ({ x: (px - editor.x - viewport.x) / viewport.zoom, y: (py - editor.y - viewport.y) / viewport.zoom });
      await page.mouse.move(px, py);
      await page.mouse.wheel(0, 100);
      await waitFor(async () => Math.abs((await readViewport(page)).zoom - 0.7) < 1e-6, { what: 'zoom 0.7' });
      const after = await readViewport(page);
      assert.ok(Math.abs(canvasPoint(after).x - canvasPoint(start).x) < 0.01);
      assert.ok(Math.abs(canvasPoint(after).y - canvasPoint(start).y) < 0.01);
      await page.getByTestId('zoom-level').filter({ hasText: '70%' }).waitFor();
    } finally {
      await app.close();
    }
  });
});
