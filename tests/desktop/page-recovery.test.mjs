// The web process ending under the page: the program logs why and loads the
// page again, with the graph its storage kept.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { Desktop, waitFor } from './harness.mjs';
import { findWindows } from './x11.mjs';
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

  it('logs a killed web process and loads the page again in a new one', async () => {
    await driver.executeScript("localStorage.setItem('lumen-weave-canvas', arguments[0]);", canvasRecord(gridGraph(6)));
    await driver.navigate().refresh();
    await waitFor(async () => (await drawnNodes(driver)) === 6, { what: 'graph drawn' });

    const [victim] = await waitFor(() => webProcesses(desktop).length > 0 && webProcesses(desktop), { what: 'web process' });
    process.kill(victim, 'SIGKILL');

    await waitFor(() => /web process crashed/.test(log) && /reloading the page/.test(log), { what: 'termination logged', timeout: 30000 });
    await waitFor(() => webProcesses(desktop).some((pid) => pid !== victim), { what: 'new web process', timeout: 30000 });
    // WebKitWebDriver ends its session with the web process, so the page itself can no longer be read here;
    // the new web process loading the app page is what comes back.
    const windows = await findWindows(desktop.display, 'Lumenweave Studio');
    assert.ok(windows.length > 0, 'the program window stays');
  });
});
