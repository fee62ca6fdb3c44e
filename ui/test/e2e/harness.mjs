// Runs the built interface in Debian's Chromium (through playwright-core) with
// a small scriptable fake of the desktop host's bridge. Builds nothing: the
// interface must be built first (`npx vite build` in ui, or scripts/build.sh).
//
// Which build is served: LUMEN_UI_DIST when set; otherwise the newer of
// build/ui-dist (scripts/build.sh) and ui/dist (`npx vite build`), by the
// modification time of assets/index.js. The choice is printed once.
import { createServer } from 'node:http';
import { after, before } from 'node:test';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { chromium } from 'playwright-core';
import { makeWaitFor } from '../waitFor.mjs';

const uiDir = resolve(import.meta.dirname, '../..');
const repoDir = resolve(uiDir, '..');

export const chromiumPath = process.env.LUMEN_CHROMIUM ?? '/usr/bin/chromium';
export const chromiumArgs = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

let chosenDist;

/** The folder of the built interface that the tests serve. */
export function distDir() {
  if (chosenDist) return chosenDist;
  if (process.env.LUMEN_UI_DIST) {
    chosenDist = resolve(process.env.LUMEN_UI_DIST);
  } else {
    const candidates = [join(repoDir, 'build', 'ui-dist'), join(uiDir, 'dist')]
      .filter((dir) => existsSync(join(dir, 'index.html')) && existsSync(join(dir, 'assets', 'index.js')))
      .map((dir) => ({ dir, time: statSync(join(dir, 'assets', 'index.js')).mtimeMs }))
      .sort((a, b) => b.time - a.time);
    if (candidates.length === 0) {
      throw new Error('No built interface: run `npx vite build` in ui (or scripts/build.sh) before the Chromium tests.');
    }
    chosenDist = candidates[0].dir;
  }
  console.log(`# serving the interface from ${chosenDist}`);
  return chosenDist;
}

const mimeTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

/** A tiny static server for the built interface on 127.0.0.1. */
export async function startStaticServer(root = distDir()) {
  const base = resolve(root);
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = normalize(join(base, path === '/' ? 'index.html' : path));
    if (!file.startsWith(base + sep) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end('not found');
      return;
    }
    response.writeHead(200, { 'content-type': mimeTypes[extname(file)] ?? 'application/octet-stream', 'cache-control': 'no-store' });
    response.end(readFileSync(file));
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((done) => server.close(() => done())),
  };
}

export const defaultPlatform = {
  os: 'linux',
  sep: '/',
  defaultStorageBase: '/home/tester/Kestrine/LumenweaveStudio',
  storageKey: '',
};

// Runs in the page before any of its scripts: the shell's bridge and platform record.
function installFakeHost({ platform, withHost }) {
  if (platform) window.__LUMEN_PLATFORM__ = Object.freeze({ ...platform });
  if (!withHost) return;
  const callbacks = new Map();
  let nextCallback = 1;
  window.__LUMEN_IPC__ = {
    async invoke(command, args = {}) {
      const answer = await window.__lumenHostInvoke(command, args);
      if (!answer.ok) throw answer.error;
      return answer.value;
    },
    registerCallback(callback) {
      const id = nextCallback++;
      callbacks.set(id, callback);
      return id;
    },
    unregisterCallback(id) {
      callbacks.delete(id);
    },
  };
  // Lets the harness deliver host events to registered callbacks.
  Object.defineProperty(window, '__lumenDeliver', {
    value: (id, payload) => {
      const callback = callbacks.get(id);
      if (callback) callback(payload);
      return Boolean(callback);
    },
  });
}

/**
 * The fake host: records every command, answers through handlers the test can
 * replace, and keeps the event listeners the page registered.
 */
export class FakeHost {
  constructor() {
    this.calls = [];
    this.listeners = [];
    this.dialogs = [];
    this.nextEventId = 1;
    this.handlers = new Map([
      ['plugin:event|listen', (args) => {
        const eventId = this.nextEventId++;
        this.listeners.push({ event: args.event, handler: args.handler, eventId });
        return eventId;
      }],
      ['plugin:event|unlisten', (args) => {
        this.listeners = this.listeners.filter((listener) => listener.eventId !== args.eventId);
        return null;
      }],
      ['plugin:dialog|message', (args) => {
        this.dialogs.push({ kind: 'message', ...args });
        return null;
      }],
      ['plugin:dialog|confirm', (args) => {
        this.dialogs.push({ kind: 'confirm', ...args });
        return true;
      }],
    ]);
  }

  /** Answers `command` with `handler(args)`; a thrown string or Error becomes the rejection text. */
  handle(command, handler) {
    this.handlers.set(command, handler);
  }

  async answer(command, args) {
    this.calls.push({ command, args });
    const handler = this.handlers.get(command);
    if (!handler) return { ok: false, error: `Command ${command} not found` };
    try {
      return { ok: true, value: (await handler(args)) ?? null };
    } catch (error) {
      return { ok: false, error: typeof error === 'string' ? error : String(error?.message ?? error) };
    }
  }

  callsOf(command) {
    return this.calls.filter((call) => call.command === command);
  }
}

/** One headless Chromium (with a fresh temporary profile) that several tests can share. */
export function launchBrowser() {
  return chromium.launch({ executablePath: chromiumPath, headless: true, args: chromiumArgs });
}

/**
 * One static server and one shared Chromium for the tests of a file: started
 * before its first test, closed after its last. `open(options)` opens the
 * interface in a fresh context of that browser.
 */
export function sharedBrowserSession() {
  const session = {
    server: undefined,
    browser: undefined,
    open: (options = {}) => openApp(session.server, { browser: session.browser, ...options }),
  };
  before(async () => {
    session.server = await startStaticServer();
    session.browser = await launchBrowser();
  });
  after(async () => {
    await session.browser?.close();
    await session.server?.close();
  });
  return session;
}

/**
 * Opens the interface. With `browser` it gets a fresh, empty context of that
 * shared browser (fast); otherwise its own Chromium on a fresh profile folder,
 * or on `profileDir` with `keepProfile` to test a restart.
 * Answers { page, context, host, console, profileDir, emitHostEvent, close }.
 */
export async function openApp(server, options = {}) {
  const {
    browser,
    width = 1720, // the canvas keeps 1,400 px beside the node library sidebar
    height = 900,
    withHost = true,
    platform = defaultPlatform,
    keepProfile = false,
    initScripts = [],
    beforeLoad,
    waitUntil = 'load',
  } = options;
  const profileDir = browser ? undefined : options.profileDir ?? mkdtempSync(join(tmpdir(), 'lumen-e2e-'));
  const removeProfile = () => {
    if (profileDir && !keepProfile) rmSync(profileDir, { recursive: true, force: true });
  };
  const context = browser
    ? await browser.newContext({ viewport: { width, height } })
    : await chromium.launchPersistentContext(profileDir, {
        executablePath: chromiumPath,
        headless: true,
        args: chromiumArgs,
        viewport: { width, height },
      });
  const host = new FakeHost();
  const consoleLines = [];
  try {
    await context.exposeBinding('__lumenHostInvoke', (_source, command, args) => host.answer(command, args));
    await context.addInitScript(installFakeHost, { platform, withHost });
    for (const script of initScripts) await context.addInitScript(script.fn ?? script, script.arg);
    const page = context.pages()[0] ?? (await context.newPage());
    page.on('console', (message) => consoleLines.push({ type: message.type(), text: message.text() }));
    page.on('pageerror', (error) => consoleLines.push({ type: 'pageerror', text: String(error) }));
    if (beforeLoad) await beforeLoad(page);
    await page.goto(server.url, { waitUntil });
    return {
      page,
      context,
      host,
      console: consoleLines,
      profileDir,
      /** Delivers a host event (e.g. a drag-and-drop event) to every page listener of that name. */
      async emitHostEvent(event, payload) {
        const ids = host.listeners.filter((listener) => listener.event === event).map((listener) => listener.handler);
        for (const id of ids) await page.evaluate(([callbackId, data]) => window.__lumenDeliver(callbackId, data), [id, payload]);
        return ids.length;
      },
      async close() {
        await context.close().catch(() => undefined);
        removeProfile();
      },
    };
  } catch (error) {
    await context.close().catch(() => undefined);
    removeProfile();
    throw error;
  }
}

export const waitFor = makeWaitFor({ timeout: 10000, interval: 25 });

/** Adds a node the way a user does: the top toolbar's group button, then its tool. */
export async function addFromToolbar(page, group, tool) {
  await page.click(`button[data-group="${group}"]`);
  await page.click(`button[data-tool="${tool}"]`);
}

/** The canvas record the page persisted, parsed, or null. */
export function readCanvasRecord(page) {
  return page.evaluate(() => {
    const text = localStorage.getItem('lumen-weave-canvas');
    return text === null ? null : JSON.parse(text);
  });
}

/**
 * Selects the given nodes the way a user does: a click on the first and
 * Ctrl+click on the others, on the canvas when it is there, else on the
 * interim node list.
 */
export async function selectNodes(page, ids) {
  for (const [index, id] of ids.entries()) {
    const onCanvas = await page.$(`.react-flow__node[data-id="${id}"]`);
    const target = onCanvas ?? (await page.$(`[data-node-id="${id}"]`));
    if (!target) throw new Error(`node ${id} is not shown`);
    await target.click({ modifiers: index === 0 ? [] : ['Control'] });
  }
}
