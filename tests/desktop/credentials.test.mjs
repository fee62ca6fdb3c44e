// Provider keys in the real program: a key saved through the key stores is
// resolved again after a restart, and neither the web view's stored data nor
// the console ever holds its text.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { Desktop } from './harness.mjs';
import { buildKeyStoreProbe, filesHolding, filesUnder } from './keyProbe.mjs';
import { consoleCapture } from './probes.mjs';

describe('provider keys in the program', () => {
  const desktop = new Desktop();
  const apiKey = '6a1f0c2e-8b4d-4e7a-9c3f-51d2e8a7b604';
  let driver;
  let probe;

  before(async () => {
    probe = await buildKeyStoreProbe();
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
    assert.deepEqual(before, { keyStore: apiKey, unified: apiKey, valid: true, imageModels: ['doubao-seedream-5-0-260128', 'doubao-seedream-5-0-pro-260628'] });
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
    assert.ok(filesUnder(dataFolder).length > 0, 'the web view stored its data');
    assert.deepEqual(filesHolding(dataFolder, apiKey), []);
  });
});
