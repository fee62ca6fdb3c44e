// Starting and ending the program as a user does, without WebDriver.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { resolve } from 'node:path';
import { promisify } from 'node:util';
import { Desktop, programPath, waitFor } from './harness.mjs';
import { findWindows } from './x11.mjs';

const closeWindowTool = resolve(import.meta.dirname, '../../build/test-tools/lumen-close-window');

function startProgram(env, args = []) {
  const child = spawn(programPath, args, { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const exited = new Promise((done) => child.on('exit', (code, signal) => done({ code, signal, stderr })));
  return { child, exited };
}

describe('program lifecycle', () => {
  const desktop = new Desktop();
  before(async () => {
    await desktop.start(); // brings up the display; this session is not used further
    await desktop.stop();
  });
  after(() => desktop.dispose());

  test('without a display start-up fails with exit code 101 and a line on standard error', async () => {
    const env = desktop.env();
    delete env.DISPLAY;
    const { exited } = startProgram(env);
    const { code, stderr } = await exited;
    assert.equal(code, 101);
    assert.match(stderr, /^error while running Lumenweave Studio application: .*cannot open display/m);
  });

  test('closing the window ends the process with exit code 0; arguments are ignored', async () => {
    const { child, exited } = startProgram(desktop.env(), ['--unknown', 'file.json']);
    try {
      const [window] = await waitFor(async () => {
        const ids = await findWindows(desktop.display, 'Lumenweave Studio');
        return ids.length ? ids : null;
      }, { what: 'main window' });
      await promisify(execFile)(closeWindowTool, [window], { env: desktop.env() });
      const { code, signal } = await exited;
      assert.equal(signal, null);
      assert.equal(code, 0);
    } finally {
      if (child.exitCode === null) child.kill('SIGKILL');
    }
  });
});
