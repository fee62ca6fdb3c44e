// The web process ending under the page: the program logs why and loads the
// page again, with the graph its storage kept.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { Desktop, waitFor } from './harness.mjs';
import { findWindows, pressKeys, windowGeometry, xdotool } from './x11.mjs';
import { countColours } from './screen.mjs';
import { canvasRecord, gridGraph } from '../../ui/test/e2e/graphFixtures.mjs';

function childrenOf(pid) {
  try {
    return execFileSync('pgrep', ['-P', String(pid)]).toString().trim().split('\n').filter(Boolean).map(Number);
  } catch {
    return [];
  }
}

function commandOf(pid) {
  try {
    return execFileSync('ps', ['-o', 'comm=', '-p', String(pid)]).toString().trim();
  } catch {
    return '';
  }
}

/** The program's web processes: children of the program that WebKitWebDriver started. */
function webProcesses(desktop) {
  const program = childrenOf(desktop.webdriver.pid)[0];
  if (!program) return [];
  return childrenOf(program).filter((pid) => commandOf(pid).startsWith('WebKitWebProces'));
}

const drawnNodes = (driver) => driver.executeScript("return document.querySelectorAll('.react-flow__node').length");

/** Resolves with `read()`'s value once it has stayed the same (by `same`) for `span` ms. */
function settled(read, same, { span, what }) {
  let last;
  let since = 0;
  return waitFor(
    async () => {
      const value = await read();
      if (last === undefined || !same(value, last)) {
        last = value;
        since = Date.now();
        return null;
      }
      return Date.now() - since >= span ? value : null;
    },
    { what, timeout: 30000, interval: 100 },
  );
}

/** The canvas's background colour ('rrggbb'). */
async function canvasBackground(driver) {
  const rgb = await driver.executeScript("return getComputedStyle(document.querySelector('.react-flow__background')).backgroundColor");
  const [r, g, b] = rgb.match(/\d+/g).map(Number);
  return ((r << 16) | (g << 8) | b).toString(16).padStart(6, '0');
}

/**
 * Where the page draws its nodes once the view has fitted them (zoomed out: the grid is wider
 * than the canvas), within the canvas, in page pixels.
 */
function fittedNodesArea(driver) {
  return settled(
    () =>
      driver.executeScript(`
        const zoom = new DOMMatrixReadOnly(getComputedStyle(document.querySelector('.react-flow__viewport')).transform).a;
        const canvas = document.querySelector('.react-flow').getBoundingClientRect();
        const boxes = [...document.querySelectorAll('.react-flow__node')].map((node) => node.getBoundingClientRect());
        if (zoom >= 1 || boxes.length === 0) return null;
        const left = Math.max(canvas.left, Math.min(...boxes.map((box) => box.left)));
        const top = Math.max(canvas.top, Math.min(...boxes.map((box) => box.top)));
        const right = Math.min(canvas.right, Math.max(...boxes.map((box) => box.right)));
        const bottom = Math.min(canvas.bottom, Math.max(...boxes.map((box) => box.bottom)));
        return { x: Math.ceil(left), y: Math.ceil(top), width: Math.floor(right - left), height: Math.floor(bottom - top) };`),
    (a, b) => a !== null && JSON.stringify(a) === JSON.stringify(b),
    { span: 1000, what: 'the view fitted to the graph' },
  );
}

describe('page recovery in the program', () => {
  const desktop = new Desktop();
  let driver;
  let log = '';

  before(async () => {
    driver = await desktop.start();
    desktop.webdriver.stderr.on('data', (chunk) => {
      log += chunk.toString();
    });
  });
  after(async () => {
    await desktop.dispose();
  });

  it('logs a killed web process and loads the page again in a new one, showing the saved graph', async () => {
    const [window] = await waitFor(async () => {
      const ids = await findWindows(desktop.display, 'Lumenweave Studio');
      return ids.length ? ids : null;
    }, { what: 'main window' });
    const frame = await windowGeometry(desktop.display, window);
    // The pointer rests off the window, so no hover styles differ between one page load and the next.
    assert.ok(frame.x > 0 && frame.y > 0, 'the window leaves the screen corner free');
    await xdotool(desktop.display, 'mousemove', '--sync', '0', '0');

    const saveGraph = () => driver.executeScript("localStorage.setItem('lumen-weave-canvas', arguments[0]);", canvasRecord(gridGraph(6)));
    await saveGraph();
    await driver.navigate().refresh();
    await waitFor(async () => (await drawnNodes(driver)) === 6, { what: 'graph drawn' });
    const area = await fittedNodesArea(driver);
    const background = await canvasBackground(driver);
    const rect = { x: frame.x + area.x, y: frame.y + area.y, width: area.width, height: area.height };
    // Pixels off the canvas background: the nodes, their texts and links, and any panel over the canvas.
    const drawn = async () => (await countColours(desktop.display, rect, { tolerance: 3, colours: [background] })).other;
    const steady = (what) => settled(drawn, (a, b) => Math.abs(a - b) <= rect.width * rect.height * 0.002, { span: 500, what });

    const withGraph = await steady('graph on screen');
    await driver.executeScript("localStorage.removeItem('lumen-weave-canvas');");
    await driver.navigate().refresh();
    await waitFor(async () => (await driver.executeScript("return !!document.querySelector('.react-flow__background')")) && (await drawnNodes(driver)) === 0,
      { what: 'empty canvas' });
    const withoutGraph = await steady('empty canvas on screen');
    const gap = withGraph - withoutGraph;
    assert.ok(gap > rect.width * rect.height * 0.1, `the graph shows on screen: ${withGraph} drawn pixels against ${withoutGraph} with an empty canvas`);
    // Within a tenth of the gap: the graph in its fitted place, not the empty canvas nor one mid-way in the fit animation.
    const showsGraph = async () => Math.abs((await drawn()) - withGraph) <= gap * 0.1;

    await saveGraph();
    await driver.navigate().refresh();
    await waitFor(showsGraph, { what: 'graph on screen after a reload', timeout: 30000 });
    // The settings dialog covers the canvas in the last picture the killed page leaves on screen;
    // it is not kept across loads, so only a page loaded anew shows the graph again.
    await pressKeys(desktop.display, window, 'ctrl+comma');
    await waitFor(() => driver.executeScript('return !!document.querySelector(\'[data-testid="settings-dialog"]\')'), { what: 'settings dialog' });
    await waitFor(async () => !(await showsGraph()), { what: 'graph covered by the dialog' });

    const [victim] = await waitFor(() => webProcesses(desktop).length > 0 && webProcesses(desktop), { what: 'web process' });
    process.kill(victim, 'SIGKILL');

    await waitFor(() => /web process crashed/.test(log) && /reloading the page/.test(log), { what: 'termination logged', timeout: 30000 });
    await waitFor(() => webProcesses(desktop).some((pid) => pid !== victim), { what: 'new web process', timeout: 30000 });
    // WebKitWebDriver ends its session with the web process, so the page is read from the screen.
    await waitFor(showsGraph, { what: 'graph on screen after the web process ended', timeout: 60000 });
    assert.deepEqual(await findWindows(desktop.display, 'Lumenweave Studio'), [window], 'the program window stays');
  });
});
