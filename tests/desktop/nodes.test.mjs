// The prompt and output node views in the real program: a typed prompt comes
// back after a restart, and an output node's video downloads into the
// download folder while the main page stays loaded.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { viewSettled } from './canvasGestures.mjs';
import { Desktop, storedCanvasNodes, waitFor } from './harness.mjs';

const { By, Key } = createRequire(resolve(import.meta.dirname, '../../ui/package.json'))('selenium-webdriver');

const PROMPT_FIELDS = ['prompt', 'text', 'content', 'value', 'localPrompt'];

async function addTool(driver, group, tool) {
  await driver.findElement(By.css(`button[data-group="${group}"]`)).click();
  await driver.findElement(By.css(`button[data-tool="${tool}"]`)).click();
}

async function storedNodes(driver, type) {
  return (await storedCanvasNodes(driver)).filter((node) => node.type === type);
}

describe('node views in the program', () => {
  const desktop = new Desktop({ windowWidth: 1720 });
  let driver;

  before(async () => {
    driver = await desktop.start();
  });
  after(() => desktop.dispose());

  test('a typed prompt is restored in all five fields after a restart', async () => {
    await addTool(driver, 'input', 'prompt');
    const area = await waitFor(async () => (await driver.findElements(By.css('textarea[placeholder="输入提示词..."]')))[0], {
      what: 'prompt text area',
    });
    await area.sendKeys('a lighthouse at dusk');
    await waitFor(async () => (await storedNodes(driver, 'prompt'))[0]?.data.localPrompt === 'a lighthouse at dusk', {
      what: 'stored prompt',
    });

    await desktop.stop();
    driver = await desktop.start();
    const [node] = await storedNodes(driver, 'prompt');
    for (const field of PROMPT_FIELDS) assert.equal(node.data[field], 'a lighthouse at dusk', field);
    const restored = await waitFor(async () => (await driver.findElements(By.css('textarea[placeholder="输入提示词..."]')))[0], {
      what: 'restored text area',
    });
    assert.equal(await restored.getAttribute('value'), 'a lighthouse at dusk');
    // The start fits the view to the node, animated: let it end before the next test clicks.
    await viewSettled(driver);
  });

  test('"优化" then "应用优化" rewrites the prompt node', async () => {
    const area = await waitFor(async () => (await driver.findElements(By.css('textarea[placeholder="输入提示词..."]')))[0], {
      what: 'prompt text area',
    });
    const before = await area.getAttribute('value');
    await driver.findElement(By.css('[title="优化提示词"]')).click();
    const optimized = await waitFor(async () => {
      const boxes = await driver.findElements(By.css('[data-testid="optimizer-after"]'));
      const text = boxes.length ? await boxes[0].getText() : '';
      return text || null;
    }, { what: 'the optimised prompt' });
    assert.ok(optimized.startsWith(`${before}, `), optimized);
    await driver.findElement(By.xpath('//button[normalize-space(.)="应用优化"]')).click();
    await waitFor(async () => (await storedNodes(driver, 'prompt'))[0]?.data.localPrompt === optimized, { what: 'applied prompt' });
    assert.equal(await area.getAttribute('value'), optimized);
    // Clicking the node selected (and so raised) it; leave the canvas as the next test expects.
    await driver.executeScript('document.activeElement && document.activeElement.blur()');
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await waitFor(async () => (await driver.findElements(By.css('.react-flow__node.selected'))).length === 0, { what: 'nothing selected' });
  });

  test('an output node sent an image and a video in one tick downloads the video as .mp4', async () => {
    await addTool(driver, 'output', 'output');
    const [output] = await waitFor(async () => {
      const nodes = await storedNodes(driver, 'output');
      return nodes.length > 0 ? nodes : null;
    }, { what: 'output node' });
    await driver.executeScript(
      `const nodeId = arguments[0];
       const image = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYGD4DwABBAEAwS2OUAAAAABJRU5ErkJggg==';
       const video = URL.createObjectURL(new Blob([new Uint8Array(256).fill(7)], { type: 'video/mp4' }));
       window.__lumenPageMark = 'still here';
       for (const [mediaUrl, mediaType] of [[image, 'image'], [video, 'video']]) {
         window.dispatchEvent(new CustomEvent('node-output-media', { detail: { nodeId, mediaUrl, mediaType } }));
       }`,
      output.id,
    );
    const [received] = await waitFor(async () => {
      const nodes = await storedNodes(driver, 'output');
      return nodes[0]?.data.mediaType === 'video' ? nodes : null;
    }, { what: 'received media' });
    assert.match(received.data.receivedImageUrl, /^data:image\/png/);
    assert.match(received.data.receivedVideoUrl, /^blob:/);
    await waitFor(async () => (await driver.findElements(By.css('[data-testid="output-video"]'))).length === 1, { what: 'video shown' });

    const downloads = join(desktop.home, 'Downloads');
    const buttons = await driver.findElements(By.xpath('//*[@data-testid="output-node"]//button[normalize-space(.)="下载"]'));
    assert.equal(buttons.length, 1);
    // Earlier tests leave nodes stacked on the same spot: press the button itself, wherever it lies.
    await driver.executeScript('arguments[0].click()', buttons[0]);
    const saved = await waitFor(() => {
      if (!existsSync(downloads)) return null;
      const name = readdirSync(downloads).find((file) => /^output_\d+\.mp4$/.test(file));
      return name && statSync(join(downloads, name)).size === 256 ? name : null;
    }, { what: 'downloaded video' });
    assert.match(saved, /^output_\d+\.mp4$/);
    assert.equal(await driver.executeScript('return window.__lumenPageMark'), 'still here');
    assert.equal(await driver.getCurrentUrl(), 'app://localhost/index.html');
  });

  test('an image chosen in an image input node shows with its size', async () => {
    const file = join(desktop.home, 'swatch.png');
    // A 7 x 3 PNG.
    writeFileSync(file, Buffer.from(
      'iVBORw0KGgoAAAANSUhEUgAAAAcAAAADCAYAAABfwxXFAAAAEklEQVR4nGP4z8DwHxdmIFsSABydKdeD8MQ0AAAAAElFTkSuQmCC', 'base64'));
    await addTool(driver, 'input', 'imageInput');
    const input = await waitFor(async () => (await driver.findElements(By.css('[data-testid="image-file-input"]')))[0], {
      what: 'image file input',
    });
    await input.sendKeys(file);
    const size = await waitFor(async () => {
      const shown = await driver.findElements(By.css('[data-testid="image-size"]'));
      return shown.length ? await shown[0].getText() : null;
    }, { what: 'image size' });
    assert.match(size, /7\s*×\s*3/);
  });
});
