// Files dragged from another program onto the real window become input nodes.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Desktop, storedCanvasNodes, waitFor } from './harness.mjs';
import { startDrag } from './drag.mjs';
import { xdotool } from './x11.mjs';

async function dragOntoWindow(desktop, paths) {
  await waitFor(() => desktop.driver.executeScript('return document.documentElement.dataset.desktopDrops === "ready"'),
    { what: 'the page taking drops' });
  const source = await startDrag(desktop, paths, [[100, 100], [160, 160], [400, 300], [700, 450], [720, 460]]);
  try {
    await xdotool(desktop.display, 'mouseup', '1');
    await waitFor(() => source.output().includes('drag-end'), { what: 'drag end' });
  } finally {
    source.child.kill();
  }
}

describe('desktop drops', () => {
  const desktop = new Desktop();
  let driver;
  before(async () => {
    driver = await desktop.start();
  });
  after(() => desktop.dispose());

  test('two images and a video become input nodes at their places; a text file is skipped', async () => {
    const png = Buffer.from('89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d4944415478da63f8cfc0f01f0005000201a5d1a4d00000000049454e44ae426082', 'hex');
    const files = ['one.png', 'two.png', 'clip.mp4'].map((name) => join(desktop.home, name));
    writeFileSync(files[0], png);
    writeFileSync(files[1], png);
    writeFileSync(files[2], Buffer.alloc(64));
    await dragOntoWindow(desktop, files);
    const nodes = await waitFor(async () => {
      const list = await storedCanvasNodes(driver);
      return list.length === 3 ? list : null;
    }, { what: 'three nodes' });
    assert.deepEqual(nodes.map((n) => [n.type, n.data.fileName, n.position]), [
      ['imageInput', 'one.png', { x: 520, y: 320 }],
      ['imageInput', 'two.png', { x: 740, y: 340 }],
      ['videoInput', 'clip.mp4', { x: 960, y: 320 }],
    ]);
    const loaded = await driver.executeAsyncScript(`const [url, done] = arguments;
      fetch(url).then((r) => r.arrayBuffer()).then((b) => done(b.byteLength), (e) => done(String(e)));`, nodes[0].data.imageUrl);
    assert.equal(loaded, png.length);

    const text = join(desktop.home, 'notes.txt');
    writeFileSync(text, 'hello');
    await driver.executeScript('localStorage.removeItem("lumen-weave-canvas")');
    await driver.navigate().refresh();
    await waitFor(() => driver.executeScript('return !!window.__LUMEN_IPC__ && document.readyState === "complete"'), { what: 'reload' });
    await dragOntoWindow(desktop, [text, files[0]]);
    const after = await waitFor(async () => {
      const list = await storedCanvasNodes(driver);
      return list.length >= 1 ? list : null;
    }, { what: 'image node' });
    assert.deepEqual(after.map((n) => [n.type, n.position]), [['imageInput', { x: 520, y: 320 }]]);
  });
});
