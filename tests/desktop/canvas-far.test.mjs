// Far out, nodes stay nodes: with the window system's own mouse (X events
// through xdotool, as a user's hand makes them) a card is dragged, selected
// and deleted in the real program at some 15 % zoom.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { viewSettled, nodeCss } from './canvasGestures.mjs';
import { Desktop, storedCanvasNodes, waitFor } from './harness.mjs';
import { findWindows, pressKeys, windowGeometry, xdotool } from './x11.mjs';
import { canvasRecord, gridGraph } from '../../ui/test/e2e/graphFixtures.mjs';

// Two rows of fifteen: the start-up fit shows them at some 15 % zoom.
const GRAPH = gridGraph(30, { columns: 15, gapX: 420, gapY: 680 });

const zoomOf = (driver) => driver.executeScript("return new DOMMatrixReadOnly(getComputedStyle(document.querySelector('.react-flow__viewport')).transform).a");
const storedNode = async (driver, id) => (await storedCanvasNodes(driver)).find((node) => node.id === id);

describe('far out with the window system mouse', () => {
  const desktop = new Desktop();
  let driver;
  let frame;
  let window;

  /** Where on the screen a point of the node's card lies: `fx`, `fy` are shares of its box. */
  async function pointOn(id, fx, fy) {
    const box = await driver.executeScript('const b = document.querySelector(arguments[0]).getBoundingClientRect(); return { x: b.x, y: b.y, width: b.width, height: b.height };', nodeCss(id));
    return { x: Math.round(frame.x + box.x + box.width * fx), y: Math.round(frame.y + box.y + box.height * fy) };
  }

  const pointer = (...args) => xdotool(desktop.display, ...args);

  before(async () => {
    driver = await desktop.start();
    await driver.executeScript("localStorage.setItem('lumen-weave-canvas', arguments[0]);", canvasRecord(GRAPH));
    await driver.navigate().refresh();
    await waitFor(async () => (await driver.executeScript("return document.querySelectorAll('.react-flow__node').length")) === GRAPH.nodes.length, { what: 'graph drawn' });
    await viewSettled(driver);
    [window] = await waitFor(async () => {
      const ids = await findWindows(desktop.display, 'Lumenweave Studio');
      return ids.length ? ids : null;
    }, { what: 'main window' });
    frame = await windowGeometry(desktop.display, window);
  });
  after(() => desktop.dispose());

  test('the fit leaves the graph far out', async () => {
    const zoom = await zoomOf(driver);
    assert.ok(zoom > 0.1 && zoom < 0.2, `fitted at ${zoom}`);
  });

  test('a card pressed and moved with the mouse moves with it', async () => {
    const before = (await storedNode(driver, 'n7')).position;
    const zoom = await zoomOf(driver);
    const start = await pointOn('n7', 0.5, 0.5);
    await pointer('mousemove', '--sync', String(start.x), String(start.y));
    await pointer('mousedown', '1');
    // A hand moves in small steps. The first couple of pixels only start the
    // drag (the node follows from there on), then 60 px right and 30 down.
    await pointer('mousemove', '--sync', String(start.x + 2), String(start.y + 1));
    // On a busy machine the window system may merge that small move into the
    // next one; the drag would then start at the next, 10 px on. The hand goes
    // on once the card has been taken up.
    await waitFor(() => driver.executeScript('return document.querySelector(arguments[0]).classList.contains("dragging")', nodeCss('n7')), { what: 'drag started' });
    for (let step = 1; step <= 6; step += 1) {
      await pointer('mousemove', '--sync', String(start.x + 2 + step * 10), String(start.y + 1 + step * 5));
    }
    await pointer('mouseup', '1');
    // The grid snaps each position to 15 canvas px.
    const moved = await waitFor(async () => {
      const { position } = await storedNode(driver, 'n7');
      return position.x !== before.x ? position : null;
    }, { what: 'card moved' });
    assert.ok(Math.abs(moved.x - before.x - 60 / zoom) <= 15 && Math.abs(moved.y - before.y - 30 / zoom) <= 15,
      `moved by ${[moved.x - before.x, moved.y - before.y]} for ${[60 / zoom, 30 / zoom]}`);
  });

  test('a card clicked is selected, and Delete removes it', async () => {
    const at = await pointOn('n9', 0.5, 0.5);
    await pointer('mousemove', '--sync', String(at.x), String(at.y));
    await pointer('click', '1');
    await waitFor(() => driver.executeScript('return !!document.querySelector(arguments[0] + ".selected")', nodeCss('n9')), { what: 'card selected' });
    await pressKeys(desktop.display, window, 'Delete');
    await waitFor(async () => !(await storedNode(driver, 'n9')), { what: 'card deleted' });
    assert.equal((await storedCanvasNodes(driver)).length, GRAPH.nodes.length - 1);
  });
});
