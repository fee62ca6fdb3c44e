// Starts the real program under a private Xvfb display through WebKitWebDriver,
// with its own HOME and XDG folders, and cleans every process up afterwards.
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createRequire } from 'node:module';
import { makeWaitFor } from '../../ui/test/waitFor.mjs';

const require = createRequire(resolve(import.meta.dirname, '../../ui/package.json'));
const { Builder } = require('selenium-webdriver');

export const programPath = process.env.LUMEN_PROGRAM ?? resolve(import.meta.dirname, '../../build/lumenweave-studio');

export function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.unref();
    server.on('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

export const waitFor = makeWaitFor({ timeout: 20000, interval: 50 });

function track(child, label, processes) {
  processes.push(child);
  child.on('error', (error) => console.error(`${label}: ${error.message}`));
  return child;
}

/** A private X display, shared by the tests of one run. */
/** The saved state of one of the page's stores (local storage), or null when none is saved. */
export function storedState(driver, key) {
  return driver.executeScript('const t = localStorage.getItem(arguments[0]); return t === null ? null : JSON.parse(t).state;', key);
}

/** The saved canvas ({nodes, edges}); an empty one when none is saved. */
export async function storedCanvas(driver) {
  return (await storedState(driver, 'lumen-weave-canvas')) ?? { nodes: [], edges: [] };
}

/** The nodes of the saved canvas; none when no canvas is saved. */
export async function storedCanvasNodes(driver) {
  return (await storedCanvas(driver)).nodes;
}

/** The saved data of one node of the canvas, or undefined. */
export async function storedNodeData(driver, id) {
  return (await storedCanvas(driver)).nodes.find((node) => node.id === id)?.data;
}

/** The saved generation tasks. */
export async function storedTasks(driver) {
  return Object.values((await storedState(driver, 'lumen-weave-tasks'))?.tasks ?? {});
}

export async function startDisplay(processes) {
  for (let attempt = 0; attempt < 20; attempt += 1) {
    const number = 100 + Math.floor(Math.random() * 800);
    const xvfb = track(
      spawn('Xvfb', [`:${number}`, '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], { stdio: 'ignore' }),
      'Xvfb',
      processes,
    );
    const started = await new Promise((done) => {
      const timer = setTimeout(() => done(true), 700);
      xvfb.once('exit', () => {
        clearTimeout(timer);
        done(false);
      });
    });
    if (started) return `:${number}`;
  }
  throw new Error('could not start Xvfb');
}

/**
 * A running program. `home` persists between restarts of the same profile so
 * that local storage written in one run can be read in the next.
 */
export class Desktop {
  /** `windowWidth` widens the window so that the canvas beside the node library sidebar keeps the room the tests lay nodes out in. */
  constructor({ windowWidth } = {}) {
    this.windowWidth = windowWidth;
    this.processes = [];
    this.home = mkdtempSync(join(tmpdir(), 'lumen-desktop-'));
    this.display = null;
    this.driver = null;
    this.webdriver = null;
  }

  env(extra = {}) {
    const home = this.home;
    const env = {
      ...process.env,
      DISPLAY: this.display,
      HOME: home,
      XDG_DATA_HOME: join(home, 'data'),
      XDG_CONFIG_HOME: join(home, 'config'),
      XDG_CACHE_HOME: join(home, 'cache'),
      XDG_DOWNLOAD_DIR: join(home, 'Downloads'),
      XDG_RUNTIME_DIR: join(home, 'runtime'),
      NO_AT_BRIDGE: '1',
      GTK_A11Y: 'none',
      WEBKIT_DISABLE_COMPOSITING_MODE: '1',
      ...extra,
    };
    delete env.WAYLAND_DISPLAY;
    // A variable given as undefined is left out, e.g. to run with WebKit's own compositing.
    for (const [name, value] of Object.entries(env)) if (value === undefined) delete env[name];
    return env;
  }

  async start(extraEnv = {}) {
    if (!this.display) this.display = await startDisplay(this.processes);
    mkdirSync(join(this.home, 'runtime'), { recursive: true, mode: 0o700 });
    const port = await freePort();
    this.webdriver = track(
      spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
        env: this.env(extraEnv),
        stdio: ['ignore', 'ignore', 'pipe'],
        detached: true,
      }),
      'WebKitWebDriver',
      this.processes,
    );
    this.webdriver.stderr.on('data', () => undefined);
    const server = `http://127.0.0.1:${port}`;
    await waitFor(async () => (await fetch(`${server}/status`)).ok, { what: 'WebKitWebDriver' });
    this.driver = await new Builder()
      .usingServer(server)
      .withCapabilities({
        browserName: 'LumenweaveStudio',
        'webkitgtk:browserOptions': { binary: programPath, args: [] },
      })
      .build();
    await waitFor(async () => (await this.driver.getCurrentUrl()).startsWith('app://localhost'), { what: 'app page' });
    await waitFor(() => this.driver.executeScript('return !!window.__LUMEN_IPC__ && document.readyState === "complete"'), {
      what: 'bridge',
    });
    if (this.windowWidth) {
      const rect = await this.driver.manage().window().getRect();
      await this.driver.manage().window().setRect({ width: this.windowWidth, height: rect.height });
      await waitFor(async () => (await this.driver.executeScript('return window.innerWidth')) === this.windowWidth, { what: 'wider window' });
    }
    return this.driver;
  }

  /** Runs `invoke` in the page and answers {ok, value} or {ok: false, error}. */
  async invoke(command, args) {
    return this.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       window.__LUMEN_IPC__.invoke(arguments[0], arguments[1]).then(
         (value) => done({ ok: true, value: value instanceof Uint8Array ? { bytes: Array.from(value) } : value }),
         (error) => done({ ok: false, error, type: typeof error }));`,
      command,
      args,
    );
  }

  /** Ends the program (through the WebDriver session) and its driver. */
  async stop() {
    if (this.driver) {
      try {
        await this.driver.quit();
      } catch {
        /* the program may already be gone */
      }
      this.driver = null;
    }
    if (this.webdriver) {
      // The web engine's storage process writes what it holds to disk as the program goes: let it
      // finish before the driver's process group is killed.
      const group = this.webdriver.pid;
      await waitFor(() => groupMembers(group).every((pid) => pid === group), { timeout: 30000, what: 'program processes gone' }).catch(
        (error) => console.error(error.message),
      );
      killTree(this.webdriver);
      this.webdriver = null;
    }
  }

  async dispose() {
    await this.stop();
    for (const child of this.processes) killTree(child);
    rmSync(this.home, { recursive: true, force: true });
  }
}

/** The live processes of one process group (zombies excluded). */
function groupMembers(group) {
  const members = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const [state, , pgrp] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (Number(pgrp) === group && state !== 'Z') members.push(Number(name));
    } catch {
      /* gone meanwhile */
    }
  }
  return members;
}

function killTree(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  try {
    process.kill(-child.pid, 'SIGKILL');
  } catch {
    try {
      child.kill('SIGKILL');
    } catch {
      /* already gone */
    }
  }
}
