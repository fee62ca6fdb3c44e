// The interface frame in the real program: a dark page with the top toolbar,
// nodes from the toolbar, undo and redo, copy and paste, and the graph after a restart.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { Desktop, storedCanvasNodes, waitFor } from './harness.mjs';

const require = createRequire(resolve(import.meta.dirname, '../../ui/package.json'));
const { By, Key } = require('selenium-webdriver');

const tools = [
  ['generation', 'imageGen'],
  ['generation', 'videoGen'],
  ['generation', 'seedream'],
  ['input', 'imageInput'],
  ['input', 'prompt'],
  ['input', 'textInput'],
  ['output', 'output'],
];

async function press(driver, modifiers, key) {
  let actions = driver.actions();
  for (const modifier of modifiers) actions = actions.keyDown(modifier);
  actions = actions.sendKeys(key);
  for (const modifier of [...modifiers].reverse()) actions = actions.keyUp(modifier);
  await actions.perform();
}

async function nodeCountBecomes(driver, count) {
  await waitFor(async () => (await storedCanvasNodes(driver)).length === count, { what: `${count} nodes` });
}

describe('interface frame in the program', () => {
  const desktop = new Desktop();
  let driver;

  before(async () => {
    driver = await desktop.start();
  });
  after(async () => {
    await desktop.dispose();
  });

  it('comes up dark with the top toolbar', async () => {
    await driver.findElement(By.css('[data-testid="top-toolbar"]'));
    const colours = await driver.executeScript(
      'return [getComputedStyle(document.body).backgroundColor, window.innerWidth, window.innerHeight];',
    );
    assert.deepEqual(colours, ['rgb(13, 13, 13)', 1400, 900]);
  });

  it('each toolbar tool adds its node at (600, 322); Ctrl+Z and Ctrl+Y undo and redo it', async () => {
    for (const [index, [group, tool]] of tools.entries()) {
      await driver.findElement(By.css(`[data-group="${group}"]`)).click();
      await driver.findElement(By.css(`[data-tool="${tool}"]`)).click();
      await nodeCountBecomes(driver, index + 1);
      const nodes = await storedCanvasNodes(driver);
      assert.equal(nodes[index].type, tool);
      assert.deepEqual(nodes[index].position, { x: 600, y: 322 });
    }
    await press(driver, [Key.CONTROL], 'z');
    await nodeCountBecomes(driver, 6);
    await press(driver, [Key.CONTROL], 'y');
    await nodeCountBecomes(driver, 7);
  });

  it('Ctrl+C then Ctrl+V twice gives two copies at the same offset', async () => {
    const before = await storedCanvasNodes(driver);
    const prompt = before.find((node) => node.type === 'prompt');
    const onCanvas = await driver.findElements(By.css(`.react-flow__node[data-id="${prompt.id}"]`));
    const target = onCanvas[0] ?? (await driver.findElement(By.css(`[data-node-id="${prompt.id}"]`)));
    // The toolbar stacks its nodes on one point, so the prompt node lies under the others: click it directly.
    await driver.executeScript('arguments[0].click()', target);
    await press(driver, [Key.CONTROL], 'c');
    await press(driver, [Key.CONTROL], 'v');
    await press(driver, [Key.CONTROL], 'v');
    await nodeCountBecomes(driver, before.length + 2);
    const copies = (await storedCanvasNodes(driver)).slice(before.length);
    for (const copy of copies) {
      assert.deepEqual(copy.position, { x: 650, y: 372 });
      assert.equal(copy.type, 'prompt');
      assert.notEqual(copy.id, prompt.id);
    }
    assert.notEqual(copies[0].id, copies[1].id);
  });

  it('the graph is there again after a restart', async () => {
    const before = await storedCanvasNodes(driver);
    await desktop.stop();
    driver = await desktop.start();
    await driver.findElement(By.css('[data-testid="top-toolbar"]'));
    const after = await storedCanvasNodes(driver);
    assert.deepEqual(after.map((node) => [node.id, node.type, node.position]), before.map((node) => [node.id, node.type, node.position]));
  });
});
