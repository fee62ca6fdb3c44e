// Byte answers (read_file) in the real program: the page's bridge fetches them
// from one-time app addresses that no other origin may use, as a Uint8Array or a
// Blob, a file that changes while it is read fails the read, and a page that goes
// away leaves no file open.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { appendFileSync, readFileSync, readdirSync, readlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Desktop, waitFor } from './harness.mjs';

/** The program's own process (a child of the WebDriver that started it). */
function programPid(desktop) {
  const children = execFileSync('pgrep', ['-P', String(desktop.webdriver.pid)]).toString().trim().split('\n');
  return children.map(Number).find((pid) => readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('lumenweave'));
}

/** How many descriptors the program holds open on `path`. */
function openCount(pid, path) {
  return readdirSync(`/proc/${pid}/fd`).filter((fd) => {
    try {
      return readlinkSync(`/proc/${pid}/fd/${fd}`) === path;
    } catch {
      return false;  // closed meanwhile
    }
  }).length;
}

/**
 * Runs read_file in the page but stops its answer before the page's bridge fetches
 * the bytes: the page script's next Promise.resolve is the bridge's wait for the
 * host's reply. `expression` decides what happens to the held answer {bytes: token}.
 */
const holdAnswer = (expression) => `
  const original = Promise.resolve;
  Promise.resolve = function (value) {
    Promise.resolve = original;
    return original.call(Promise, value).then(${expression});
  };`;

describe('byte answers in the real program', () => {
  const desktop = new Desktop();
  let driver;
  before(async () => {
    driver = await desktop.start();
  });
  after(() => desktop.dispose());

  test('an answer address is refused to another origin and the second time', async () => {
    const png = Buffer.from('89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d4944415478da63f8cfc0f01f0005000201a5d1a4d00000000049454e44ae426082', 'hex');
    const path = join(desktop.home, 'dot.png');
    writeFileSync(path, png);
    const outcome = await driver.executeAsyncScript(
      `const [path, done] = arguments;
       ${holdAnswer(`(envelope) => { window.__heldAddress = 'app://localhost/__lumen_bytes__/' + envelope.bytes + '/0'; return { ok: true, value: null }; }`)}
       const fromDataFrame = (html) => new Promise((resolve) => {
         const frame = document.createElement('iframe');
         const listen = (event) => {
           if (event.source !== frame.contentWindow) return;
           window.removeEventListener('message', listen);
           frame.remove();
           resolve(event.data);
         };
         window.addEventListener('message', listen);
         frame.src = 'data:text/html,' + encodeURIComponent(html);
         document.body.appendChild(frame);
       });
       const fromPage = () => fetch(window.__heldAddress).then(
         (response) => response.arrayBuffer().then((body) => 'served ' + body.byteLength + ' bytes'),
         () => 'refused');
       (async () => {
         await window.__LUMEN_IPC__.invoke('read_file', { path });
         const address = window.__heldAddress;
         // An image needs no CORS: it would show if the host served it.
         const image = await fromDataFrame('<img src="' + address + '" onload="parent.postMessage(\\'served\\', \\'*\\')" onerror="parent.postMessage(\\'refused\\', \\'*\\')">');
         const first = await fromPage();
         const second = await fromPage();
         return { image, first, second };
       })().then(done, (error) => done({ error: String(error) }));`,
      path,
    );
    assert.deepEqual(outcome, {
      image: 'refused',
      first: `served ${png.length} bytes`,
      second: 'refused',
    });
  });

  test('a file that changes while it is read fails the read with the host text', async () => {
    const path = join(desktop.home, 'growing.mp4');
    writeFileSync(path, Buffer.alloc(3 * 1024 * 1024 + 17, 1));
    await driver.executeScript(
      `${holdAnswer(`(envelope) => new Promise((resume) => { window.__resume = () => resume(envelope); })`)}
       window.__read = window.__LUMEN_IPC__.invoke('read_file', { path: arguments[0] }).then(
         (bytes) => ({ ok: true, length: bytes.length }), (error) => ({ ok: false, error }));`,
      path,
    );
    // The host has opened the file and answered; the page has not read it yet.
    await waitFor(() => driver.executeScript('return typeof window.__resume === "function"'), { what: 'held answer' });
    appendFileSync(path, 'more');
    const outcome = await driver.executeAsyncScript(
      'const done = arguments[0]; window.__resume(); window.__read.then(done);',
    );
    assert.deepEqual(outcome, { ok: false, error: '读取文件失败: the file changed while it was read' });
    // The bridge still answers afterwards.
    assert.deepEqual(await desktop.invoke('read_file', { path: join(desktop.home, 'dot.png') }).then((a) => a.ok), true);
  });

  test('an answer taken as a Blob holds the file bytes in order; a file changed meanwhile fails it with the host text', async () => {
    const path = join(desktop.home, 'parts.mp4');
    const bytes = randomBytes(3 * 1024 * 1024 + 17);
    writeFileSync(path, bytes);
    const checksum = (view) => view.reduce((sum, byte) => (sum * 31 + byte) >>> 0, 7);
    const read = await driver.executeAsyncScript(
      `const [path, done] = arguments;
       window.__LUMEN_IPC__.invoke('read_file', { path }, { bytesAs: 'blob', type: 'video/*' })
         .then(async (blob) => {
           const view = new Uint8Array(await blob.arrayBuffer());
           done({ isBlob: blob instanceof Blob, type: blob.type, size: blob.size, checksum: view.reduce((sum, byte) => (sum * 31 + byte) >>> 0, 7) });
         }, (error) => done({ error }));`,
      path,
    );
    assert.deepEqual(read, { isBlob: true, type: 'video/*', size: bytes.length, checksum: checksum(bytes) });

    await driver.executeScript(
      `${holdAnswer(`(envelope) => new Promise((resume) => { window.__resume = () => resume(envelope); })`)}
       window.__read = window.__LUMEN_IPC__.invoke('read_file', { path: arguments[0] }, { bytesAs: 'blob', type: 'video/*' }).then(
         (blob) => ({ ok: true, size: blob.size }), (error) => ({ ok: false, error }));`,
      path,
    );
    await waitFor(() => driver.executeScript('return typeof window.__resume === "function"'), { what: 'held answer' });
    appendFileSync(path, 'more');
    const outcome = await driver.executeAsyncScript(
      'const done = arguments[0]; window.__resume(); window.__read.then(done);',
    );
    assert.deepEqual(outcome, { ok: false, error: '读取文件失败: the file changed while it was read' });
  });

  test('a page that goes away leaves no file open', async () => {
    const pid = programPid(desktop);
    const held = join(desktop.home, 'held.mp4');
    const streaming = join(desktop.home, 'streaming.mp4');
    writeFileSync(held, Buffer.alloc(2 * 1024 * 1024, 2));
    writeFileSync(streaming, Buffer.alloc(64 * 1024 * 1024, 3));
    await driver.executeScript(
      `${holdAnswer('() => new Promise(() => {})')}
       window.__LUMEN_IPC__.invoke('read_file', { path: arguments[0] });
       window.__LUMEN_IPC__.invoke('read_file', { path: arguments[1] });`,
      held,
      streaming,
    );
    // An answer never fetched keeps its file open until its page goes.
    await waitFor(() => openCount(pid, held) === 1, { what: 'held file open' });
    await driver.navigate().refresh();
    await waitFor(() => driver.executeScript('return !!window.__LUMEN_IPC__ && document.readyState === "complete"'), { what: 'reload' });
    await waitFor(() => openCount(pid, held) === 0 && openCount(pid, streaming) === 0, { what: 'files closed' });
  });
});
