// The prompt, image input and output node views on the real canvas in Chromium.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { crc32, deflateSync } from 'node:zlib';
import { addFromToolbar, openApp, readCanvasRecord, startStaticServer, waitFor } from './harness.mjs';

/** A small opaque PNG of the given size. */
function pngOf(width, height) {
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 2; // RGB
  const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(width * 3, 0x80)]);
  const pixels = Buffer.concat(Array.from({ length: height }, () => row));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(pixels)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

async function nodesOfType(page, type) {
  const record = await readCanvasRecord(page);
  return (record?.state?.nodes ?? []).filter((node) => node.type === type);
}

const pageErrors = (app) => app.console.filter((line) => line.type === 'pageerror');

describe('node views on the canvas', () => {
  let server;
  before(async () => {
    server = await startStaticServer();
  });
  after(async () => {
    await server?.close();
  });

  it('a prompt typed on the canvas, with an input-method composition, survives a restart; 优化 then 应用优化 rewrites it', async () => {
    let app = await openApp(server, { keepProfile: true });
    const { profileDir } = app;
    try {
      await addFromToolbar(app.page, 'input', 'prompt');
      const area = app.page.getByPlaceholder('输入提示词...');
      await area.waitFor();
      await area.click();
      await app.page.keyboard.type('a red fox ');
      // An input-method composition, committed as one piece of text.
      const cdp = await app.context.newCDPSession(app.page);
      await cdp.send('Input.imeSetComposition', { text: 'hu', selectionStart: 2, selectionEnd: 2 });
      await cdp.send('Input.imeSetComposition', { text: '狐狸', selectionStart: 2, selectionEnd: 2 });
      await cdp.send('Input.insertText', { text: '狐狸' });
      await app.page.getByPlaceholder('反面提示词...').fill('blurry');

      const expected = 'a red fox 狐狸';
      const [stored] = await waitFor(async () => {
        const nodes = await nodesOfType(app.page, 'prompt');
        return nodes[0]?.data.prompt === expected && nodes[0]?.data.negativePrompt === 'blurry' ? nodes : null;
      }, { what: 'the typed prompt in the stored graph' });
      for (const field of ['text', 'content', 'value', 'localPrompt']) assert.equal(stored.data[field], expected, field);
      assert.equal(await app.page.getByTestId('prompt-counts').textContent(), `4 / ${expected.length}`);

      await app.close();
      app = await openApp(server, { profileDir, keepProfile: true });
      const restored = app.page.getByPlaceholder('输入提示词...');
      await restored.waitFor();
      assert.equal(await restored.inputValue(), expected);
      assert.equal(await app.page.getByPlaceholder('反面提示词...').inputValue(), 'blurry');
      const [again] = await nodesOfType(app.page, 'prompt');
      for (const field of ['prompt', 'text', 'content', 'value', 'localPrompt']) assert.equal(again.data[field], expected, field);

      await app.page.getByTitle('优化提示词').click();
      const optimizedBox = app.page.getByTestId('optimizer-after');
      const optimized = await waitFor(async () => {
        const text = await optimizedBox.textContent();
        return text ? text : null;
      }, { what: 'the optimised prompt' });
      assert.ok(optimized.startsWith(`${expected}, `));
      await app.page.getByText('应用优化').click();
      await waitFor(async () => (await nodesOfType(app.page, 'prompt'))[0]?.data.localPrompt === optimized, { what: 'the applied prompt' });
      assert.equal(await restored.inputValue(), optimized);
      assert.deepEqual(pageErrors(app), []);
    } finally {
      await app.close();
      rmSync(profileDir, { recursive: true, force: true });
    }
  });

  it('an image chosen in an image input node shows with its size', async () => {
    const app = await openApp(server);
    try {
      await addFromToolbar(app.page, 'input', 'imageInput');
      await app.page.getByText('选择图片').waitFor();
      await app.page.getByTestId('image-file-input').setInputFiles({ name: 'swatch.png', mimeType: 'image/png', buffer: pngOf(7, 3) });
      await app.page.getByTestId('image-size').waitFor();
      assert.equal(await app.page.getByTestId('image-size').textContent(), '7 × 3');
      assert.equal(await app.page.getByAltText('输入图片').isVisible(), true);
      const [node] = await nodesOfType(app.page, 'imageInput');
      assert.equal(node.data.fileName, 'swatch.png');
      assert.match(node.data.imageUrl, /^blob:/);
      assert.equal(node.data.width, 7);
      assert.equal(node.data.height, 3);
    } finally {
      await app.close();
    }
  });

  it('an output node keeps an image and a video sent in one tick, shows the video and downloads it as .mp4', async () => {
    const app = await openApp(server);
    try {
      await addFromToolbar(app.page, 'output', 'output');
      await app.page.getByText('连接生成节点接收输出').waitFor();
      const [{ id }] = await nodesOfType(app.page, 'output');
      const urls = await app.page.evaluate((nodeId) => {
        const imageUrl = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYGD4DwABBAEAwS2OUAAAAABJRU5ErkJggg==';
        const videoUrl = URL.createObjectURL(new Blob([new Uint8Array(64)], { type: 'video/mp4' }));
        const send = (mediaUrl, mediaType) =>
          window.dispatchEvent(new CustomEvent('node-output-media', { detail: { nodeId, mediaUrl, mediaType } }));
        send(imageUrl, 'image');
        send(videoUrl, 'video');
        return { imageUrl, videoUrl };
      }, id);
      const [node] = await waitFor(async () => {
        const nodes = await nodesOfType(app.page, 'output');
        return nodes[0]?.data.mediaType === 'video' ? nodes : null;
      }, { what: 'the received media in the stored graph' });
      assert.equal(node.data.receivedImageUrl, urls.imageUrl);
      assert.equal(node.data.receivedVideoUrl, urls.videoUrl);
      const video = app.page.getByTestId('output-video');
      await video.waitFor();
      assert.equal(await video.getAttribute('src'), urls.videoUrl);

      const pageUrl = app.page.url();
      const [download] = await Promise.all([app.page.waitForEvent('download'), app.page.getByText('下载', { exact: true }).click()]);
      assert.match(download.suggestedFilename(), /^output_\d+\.mp4$/);
      await download.cancel().catch(() => undefined);
      assert.equal(app.page.url(), pageUrl);
      assert.equal(await app.page.getByTestId('output-node').isVisible(), true);
      assert.deepEqual(pageErrors(app), []);
    } finally {
      await app.close();
    }
  });
});
