// Provider keys in the real program: a key saved through the key stores is
// resolved again after a restart, and neither the web view's stored data nor
// the console ever holds its text.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { createRequire } from 'node:module';
import { Desktop } from './harness.mjs';

const uiRoot = resolve(import.meta.dirname, '../../ui');
const require = createRequire(join(uiRoot, 'package.json'));

/** The probe bundled into one script that the test runs inside the program's page. */
async function buildProbe() {
  const { build } = await import(require.resolve('vite'));
  const output = await build({
    root: uiRoot,
    configFile: false,
    logLevel: 'silent',
    define: { 'process.env.NODE_ENV': JSON.stringify('production') },
    build: {
      write: false,
      minify: false,
      lib: { entry: join(uiRoot, 'test/probes/keyStoreProbe.ts'), formats: ['iife'], name: 'keyStoreProbe' },
    },
  });
  const [result] = Array.isArray(output) ? output : [output];
  return result.output[0].code;
}

/** Records every console line of the page, then loads the probe. */
const consoleCapture = `
  if (!window.__consoleLines) {
    window.__consoleLines = [];
    for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
      const original = console[level].bind(console);
      console[level] = (...args) => {
        window.__consoleLines.push(args.map((a) => {
          try { return typeof a === 'string' ? a : JSON.stringify(a) ?? String(a); } catch { return String(a); }
        }).join(' '));
        original(...args);
      };
    }
  }`;

function filesUnder(folder) {
  const files = [];
  for (const name of readdirSync(folder)) {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) files.push(...filesUnder(path));
    else files.push(path);
  }
  return files;
}

/** Where the key's text could hide in a file: as UTF-8, as UTF-16 (local storage's own form), or base64. */
function forms(text) {
  return [Buffer.from(text, 'utf8'), Buffer.from(text, 'utf16le'), Buffer.from(Buffer.from(text).toString('base64'))];
}

describe('provider keys in the program', () => {
  const desktop = new Desktop();
  const apiKey = '6a1f0c2e-8b4d-4e7a-9c3f-51d2e8a7b604';
  let driver;
  let probe;

  before(async () => {
    probe = await buildProbe();
    driver = await desktop.start();
  });
  after(() => desktop.dispose());

  async function load() {
    await driver.executeScript(`${consoleCapture}\n${probe}`);
  }

  test('a saved key is resolved after a restart and never stored or logged in clear', async () => {
    await load();
    assert.equal(await driver.executeScript('return window.__keyStoreProbe.persistent()'), true);
    await driver.executeScript('window.__keyStoreProbe.save("doubao", arguments[0])', apiKey);
    const before = await driver.executeScript('return window.__keyStoreProbe.resolved("doubao")');
    assert.deepEqual(before, { keyStore: apiKey, unified: apiKey, valid: true, imageModels: ['doubao-seedream-5-0'] });
    assert.doesNotMatch(await driver.executeScript('return window.__keyStoreProbe.localStorageText()'), new RegExp(apiKey));
    const firstLines = await driver.executeScript('return window.__consoleLines');

    await desktop.stop();
    driver = await desktop.start();
    await load();
    const after = await driver.executeScript('return window.__keyStoreProbe.resolved("doubao")');
    assert.deepEqual(after, before);
    const lines = [...firstLines, ...(await driver.executeScript('return window.__consoleLines'))];
    assert.ok(lines.some((line) => line.includes('[getAllConfigs] provider: doubao')), 'the stores did log');
    for (const line of lines) assert.ok(!line.includes(apiKey), `console line shows the key: ${line}`);

    await desktop.stop();
    const dataFolder = join(desktop.home, 'data', 'com.lumenweave.studio');
    const files = filesUnder(dataFolder);
    assert.ok(files.length > 0, 'the web view stored its data');
    for (const file of files) {
      const bytes = readFileSync(file);
      for (const form of forms(apiKey)) assert.equal(bytes.includes(form), false, `${file} holds the key`);
    }
  });
});
