// The real program under Xvfb: window, origin, bridge contract, native dialogs,
// desktop drops, persistence and navigation.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { Desktop, waitFor } from './harness.mjs';
import { findWindows, pressKeys, startDragSource, windowGeometry, xdotool } from './x11.mjs';

const dragSourceTool = resolve(import.meta.dirname, '../../build/test-tools/lumen-drag-source');

describe('desktop program', () => {
  const desktop = new Desktop();
  let driver;

  before(async () => {
    driver = await desktop.start();
  });
  after(() => desktop.dispose());

  test('opens one centred 1400 x 900 window on the app origin', async () => {
    assert.equal(await driver.getCurrentUrl(), 'app://localhost/index.html');
    assert.equal(await driver.getTitle(), 'Lumenweave AI Studio');
    const [main] = await findWindows(desktop.display, 'Lumenweave Studio');
    assert.ok(main, 'a window titled "Lumenweave Studio"');
    const rect = await driver.manage().window().getRect();
    assert.deepEqual({ width: rect.width, height: rect.height }, { width: 1400, height: 900 });
    assert.deepEqual({ x: rect.x, y: rect.y }, { x: 260, y: 90 });
  });

  test('never becomes smaller than 1024 x 700', async () => {
    const [main] = await findWindows(desktop.display, 'Lumenweave Studio');
    await xdotool(desktop.display, 'windowsize', main, '600', '400');
    await waitFor(async () => (await windowGeometry(desktop.display, main)).width >= 1024, { what: 'size hint' });
    const size = await windowGeometry(desktop.display, main);
    assert.ok(size.width >= 1024 && size.height >= 700, JSON.stringify(size));
    await xdotool(desktop.display, 'windowsize', main, '1400', '900');
  });

  test('answers and refuses bridge calls with the exact texts', async () => {
    const configPath = join(desktop.home, 'conf', 'settings.json');
    const cases = [
      ['read_file', { path: '/x' }, null],
      ['Read_File', { path: '/x' }, 'Command Read_File not found'],
      ['save_config', { path: configPath, value: 'v' },
        'invalid args `key` for command `save_config`: command save_config missing required key key'],
      ['save_config', { path: 7, key: 'k', value: 'v' },
        'invalid args `path` for command `save_config`: invalid type: integer `7`, expected a string'],
      ['create_directory', { path: join(desktop.home, 'd') },
        'invalid args `recursive` for command `create_directory`: command create_directory missing required key recursive'],
      ['save_base64_to_file', { base64Data: 'AA==', destFolder: desktop.home, filename: null },
        'invalid args `filename` for command `save_base64_to_file`: invalid type: null, expected a string'],
      ['plugin:fs|read_text_file', { path: '/etc/hostname' }, 'Command plugin:fs|read_text_file not allowed by ACL'],
      ['plugin:window|close', {}, 'Command plugin:window|close not allowed by ACL'],
    ];
    for (const [command, args, refusal] of cases) {
      const answer = await desktop.invoke(command, args);
      if (refusal === null) continue; // only checks the name is known
      assert.deepEqual(answer, { ok: false, error: refusal, type: 'string' }, command);
    }

    // Extra keys are ignored; the file text is sorted, indented, with no final newline.
    assert.deepEqual(await desktop.invoke('save_config', { path: configPath, key: 'b', value: '2', extra: true }), {
      ok: true,
      value: null,
    });
    assert.deepEqual(await desktop.invoke('save_config', { path: configPath, key: 'a', value: '中文' }), {
      ok: true,
      value: null,
    });
    assert.equal(readFileSync(configPath, 'utf8'), '{\n  "a": "中文",\n  "b": "2"\n}');
    assert.deepEqual(await desktop.invoke('load_config', { path: configPath }), { ok: true, value: { a: '中文', b: '2' } });

    // An optional argument may be null or missing: the call reaches the command's body.
    for (const args of [{ url: 'ftp://127.0.0.1/x', destFolder: desktop.home, filename: null },
      { url: 'ftp://127.0.0.1/x', destFolder: desktop.home }]) {
      const answer = await desktop.invoke('save_file_from_url', args);
      assert.equal(answer.ok, false);
      assert.doesNotMatch(answer.error, /invalid args/);
    }

    // A byte-order mark is refused and the file is left as it was.
    const bomPath = join(desktop.home, 'bom.json');
    writeFileSync(bomPath, '\uFEFF{"a":"1"}');
    assert.deepEqual(await desktop.invoke('save_config', { path: bomPath, key: 'k', value: 'v' }), {
      ok: false,
      error: '解析配置文件失败: expected value at line 1 column 1',
      type: 'string',
    });
    assert.equal(readFileSync(bomPath, 'utf8'), '\uFEFF{"a":"1"}');
  });

  test('alert is a native notice the page does not wait for; confirm answered no gives false', async () => {
    const [main] = await findWindows(desktop.display, 'Lumenweave Studio');
    const returned = await driver.executeScript('return window.alert("保存成功") === undefined');
    assert.equal(returned, true, 'alert returns at once');
    const notice = await waitFor(async () => (await findWindows(desktop.display, 'Lumenweave Studio')).find((id) => id !== main),
      { what: 'native notice' });
    await pressKeys(desktop.display, notice, 'Return');
    await waitFor(async () => !(await findWindows(desktop.display, 'Lumenweave Studio')).includes(notice), { what: 'notice closed' });

    await driver.executeScript('window.__answer = "pending"; window.confirm("删除?").then((yes) => { window.__answer = yes; });');
    const question = await waitFor(async () => (await findWindows(desktop.display, 'Lumenweave Studio')).find((id) => id !== main),
      { what: 'native confirmation' });
    await pressKeys(desktop.display, question, 'alt+n');
    await waitFor(async () => (await driver.executeScript('return window.__answer')) !== 'pending', { what: 'answer' });
    assert.equal(await driver.executeScript('return window.__answer'), false);
  });

  test('a file dragged from another program arrives as drag events with its absolute path', async () => {
    const file = join(desktop.home, 'dropped image.png');
    writeFileSync(file, 'png');
    await driver.executeAsyncScript(`const done = arguments[0];
      window.__drops = [];
      const ipc = window.__LUMEN_IPC__;
      Promise.all(['enter', 'over', 'drop', 'leave'].map((kind) => ipc.invoke('plugin:event|listen',
        { event: 'lumen://drag-' + kind, handler: ipc.registerCallback((payload) => window.__drops.push(payload)) })))
        .then(() => done(), done);`);
    const source = startDragSource(desktop.display, dragSourceTool, [file], desktop.processes);
    await waitFor(async () => source.output().includes('ready') && (await findWindows(desktop.display, 'lumen-drag-source')).length,
      { what: 'drag source' });
    await xdotool(desktop.display, 'mousemove', '--sync', '80', '80');
    await xdotool(desktop.display, 'mousedown', '1');
    for (const [x, y] of [[100, 100], [160, 160], [300, 300], [600, 400], [700, 450]]) {
      await xdotool(desktop.display, 'mousemove', '--sync', String(x), String(y));
    }
    // The drop lands where the last reported motion was: wait for the final one.
    await waitFor(() => driver.executeScript('return window.__drops.some((e) => e.type === "over" && e.position.x === 440 && e.position.y === 360)'),
      { what: 'drag over at the final position' });
    await xdotool(desktop.display, 'mouseup', '1');
    await waitFor(() => driver.executeScript('return window.__drops.some((e) => e.type === "drop")'), { what: 'drop' });
    const events = await driver.executeScript('return window.__drops');
    assert.equal(events[0].type, 'enter');
    assert.deepEqual(events[0].paths, [file]);
    const drop = events.find((e) => e.type === 'drop');
    assert.deepEqual(drop.paths, [file]);
    assert.deepEqual(drop.position, { x: 700 - 260, y: 450 - 90 });
    assert.equal(await driver.getCurrentUrl(), 'app://localhost/index.html', 'the page stays where it is');
    source.child.kill();
  });

  test('frames of other origins cannot use the bridge', async () => {
    const answer = await driver.executeAsyncScript(`const done = arguments[0];
      window.addEventListener('message', (event) => done(event.data), { once: true });
      const frame = document.createElement('iframe');
      frame.sandbox = 'allow-scripts';
      frame.srcdoc = '<script>window.webkit.messageHandlers.lumenIpc.postMessage({ cmd: "load_config", args: { path: "/x" } })' +
        '.then((a) => parent.postMessage(JSON.stringify(a), "*"), (e) => parent.postMessage(String(e), "*"));<\\/script>';
      document.body.appendChild(frame);`);
    assert.deepEqual(JSON.parse(answer), { ok: false, error: 'Command load_config not allowed by ACL' });
  });

  test('the main view does not leave the app origin', async () => {
    await driver.executeScript('window.__stillHere = true; window.location.href = "http://127.0.0.1:9/elsewhere";');
    await driver.executeScript('window.location.href = "data:text/html,<p>elsewhere</p>";');
    // The refusals leave this very document in place.
    await waitFor(async () => (await driver.executeScript('return document.readyState')) === 'complete', { what: 'page' });
    await new Promise((r) => setTimeout(r, 500)); // give a wrongly allowed navigation time to commit
    assert.equal(await driver.executeScript('return window.__stillHere === true'), true);
    assert.equal(await driver.getCurrentUrl(), 'app://localhost/index.html');
  });

  test('an unknown asset path is answered with the page', async () => {
    const text = await driver.executeAsyncScript(`const done = arguments[0];
      fetch('/no/such/asset').then((r) => r.text()).then(done, (e) => done(String(e)));`);
    assert.match(text, /<div id="root"><\/div>/);
  });

  test('local storage written in one run is read in the next, and closing ends the program', async () => {
    await driver.executeScript('localStorage.setItem("lumen-probe", "kept")');
    await desktop.stop();
    driver = await desktop.start();
    assert.equal(await driver.executeScript('return localStorage.getItem("lumen-probe")'), 'kept');
    assert.ok(existsSync(join(desktop.home, 'data', 'com.lumenweave.studio')));
  });
});
