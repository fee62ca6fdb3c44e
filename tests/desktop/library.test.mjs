// The node library in the real program: favourites and use counts come back
// after a restart, and a damaged history key costs the other keys nothing.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { Desktop, waitFor } from './harness.mjs';

const { By } = createRequire(resolve(import.meta.dirname, '../../ui/package.json'))('selenium-webdriver');

const entry = (id) => By.css(`[data-testid="node-library-sidebar"] [data-testid="library-entry-${id}"]`);
const stored = (driver, key) => driver.executeScript('const t = localStorage.getItem(arguments[0]); return t === null ? null : JSON.parse(t);', key);

describe('node library in the program', () => {
  const desktop = new Desktop();
  let driver;

  before(async () => {
    driver = await desktop.start();
  });
  after(() => desktop.dispose());

  test('favourites and use counts survive a restart; a damaged history key leaves the others', async () => {
    const prompt = await waitFor(async () => (await driver.findElements(entry('prompt')))[0], { what: 'library entry' });
    await prompt.findElement(By.css('[data-testid="favorite-toggle"]')).click();
    await driver.findElement(entry('imageGen')).findElement(By.css('button')).click();
    await waitFor(async () => (await stored(driver, 'node_usage_stats'))?.[0]?.totalUsage === 1, { what: 'use counted' });
    assert.deepEqual((await stored(driver, 'node_favorites')).map((favorite) => favorite.nodeId), ['prompt']);
    await driver.executeScript('localStorage.setItem("node_history", "{damaged")');

    await desktop.stop();
    driver = await desktop.start();
    const star = await waitFor(async () => (await driver.findElements(By.css(`${'[data-testid="node-library-sidebar"] [data-testid="library-entry-prompt"]'} [data-testid="favorite-toggle"]`)))[0], {
      what: 'library after restart',
    });
    assert.equal(await star.getAttribute('aria-pressed'), 'true');
    assert.equal(await driver.findElement(entry('imageGen')).findElement(By.css('[data-testid="usage-badge"]')).getText(), '1x');

    await driver.findElement(By.xpath('//*[@data-testid="node-library-sidebar"]//button[@role="tab" and normalize-space()="收藏"]')).click();
    const favourites = await driver.findElements(By.css('[data-testid="node-library-sidebar"] [data-testid^="library-entry-"]'));
    assert.deepEqual(await Promise.all(favourites.map((element) => element.getAttribute('data-testid'))), ['library-entry-prompt']);
    await driver.findElement(By.xpath('//*[@data-testid="node-library-sidebar"]//button[@role="tab" and normalize-space()="历史"]')).click();
    await waitFor(async () => (await driver.findElements(By.xpath('//*[normalize-space()="未找到匹配的节点"]'))).length > 0, { what: 'empty history' });
  });
});
