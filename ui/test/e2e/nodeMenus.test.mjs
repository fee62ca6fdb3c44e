// The generation nodes' menus on the real canvas in Chromium: a closed menu
// holds only the entry it shows; the mouse and the keyboard reach every entry.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { addFromToolbar, openApp, readCanvasRecord, startStaticServer, waitFor } from './harness.mjs';

async function addImageGenNode(page) {
  await addFromToolbar(page, 'generation', 'imageGen');
  const node = page.getByTestId('image-gen-node');
  await node.waitFor();
  return node;
}

const storedParams = async (page) => (await readCanvasRecord(page))?.state?.nodes?.find((node) => node.type === 'imageGen')?.data?.params;
const shown = (menu) => menu.evaluate((select) => ({ value: select.value, text: select.selectedOptions[0]?.textContent, entries: select.options.length }));

describe('node menus on the canvas', () => {
  let server;
  before(async () => {
    server = await startStaticServer();
  });
  after(async () => {
    await server?.close();
  });

  it('the keyboard walks every entry of a closed menu; the choice is stored and shown', async () => {
    const app = await openApp(server);
    try {
      const node = await addImageGenNode(app.page);
      const quality = node.getByTestId('quality-menu');
      assert.deepEqual(await shown(quality), { value: 'hd', text: '高清', entries: 1 });
      await quality.focus();
      await app.page.keyboard.press('ArrowDown');
      await waitFor(async () => (await storedParams(app.page))?.quality === 'ultra', { what: 'the next quality stored' });
      assert.deepEqual(await shown(quality), { value: 'ultra', text: '超清', entries: 3 });
      await app.page.keyboard.press('ArrowUp');
      await app.page.keyboard.press('ArrowUp');
      await waitFor(async () => (await storedParams(app.page))?.quality === 'standard', { what: 'the first quality stored' });
      assert.deepEqual(await shown(quality), { value: 'standard', text: '标准', entries: 3 });
    } finally {
      await app.close();
    }
  });

  it('a click opens the full list; Escape closes it and changes nothing', async () => {
    const app = await openApp(server);
    try {
      const node = await addImageGenNode(app.page);
      const ratio = node.getByTestId('ratio-menu');
      const before = await shown(ratio);
      assert.equal(before.entries, 1);
      await ratio.click();
      assert.equal((await shown(ratio)).entries, 6);
      await app.page.keyboard.press('Escape');
      assert.deepEqual(await shown(ratio), { ...before, entries: 6 });
      assert.equal(await ratio.evaluate((select) => document.activeElement === select), true);
    } finally {
      await app.close();
    }
  });
});
