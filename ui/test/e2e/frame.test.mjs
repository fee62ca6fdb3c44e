// The interface frame in Chromium: first paint, monitoring, error card, toolbar,
// shortcuts and persistence across a restart.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { addFromToolbar, openApp, readCanvasRecord, selectNodes, sharedBrowserSession, waitFor } from './harness.mjs';

const session = sharedBrowserSession();

async function withApp(options, body) {
  const app = await openApp(session.server, { browser: options.profileDir ? undefined : session.browser, ...options });
  try {
    await app.page.waitForSelector('[data-testid="top-toolbar"]');
    await body(app);
  } finally {
    await app.close();
  }
}

const settingsDialog = '[aria-label="系统设置"]';

async function canvasNodes(page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem('lumen-weave-canvas') ?? '{"state":{"nodes":[]}}').state.nodes);
}

describe('first paint and shell', () => {
  it('the page is dark before the style sheet loads, and stays dark after', async () => {
    let releaseStyle;
    const styleHeld = new Promise((done) => (releaseStyle = done));
    const app = await session.open({
      waitUntil: 'commit',
      beforeLoad: (page) =>
        page.route('**/assets/style.css', async (route) => {
          await styleHeld;
          await route.continue();
        }),
    }).catch((error) => {
      releaseStyle();
      throw error;
    });
    try {
      const { page } = app;
      await page.waitForFunction(() => document.body !== null);
      const colours = await page.evaluate(() => ({
        html: getComputedStyle(document.documentElement).backgroundColor,
        body: getComputedStyle(document.body).backgroundColor,
        text: getComputedStyle(document.body).color,
        styleSheets: [...document.styleSheets].filter((sheet) => sheet.href).length,
        lang: document.documentElement.lang,
        dark: document.documentElement.classList.contains('dark'),
        title: document.title,
      }));
      assert.deepEqual(colours, {
        html: 'rgb(13, 13, 13)',
        body: 'rgb(13, 13, 13)',
        text: 'rgb(224, 224, 224)',
        styleSheets: 0,
        lang: 'zh-CN',
        dark: true,
        title: 'Lumenweave AI Studio',
      });
      releaseStyle();
      await page.waitForSelector('[data-testid="top-toolbar"]');
      await waitFor(() => page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--bg-base').trim().toLowerCase() === '#09090b'), {
        what: 'design tokens',
      });
      assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(13, 13, 13)');
    } finally {
      releaseStyle();
      await app.close();
    }
  });

  it('loads nothing from outside the page origin', async () => {
    const requested = [];
    const app = await session.open({ beforeLoad: (page) => page.on('request', (request) => requested.push(request.url())) });
    try {
      await app.page.waitForSelector('[data-testid="top-toolbar"]');
      assert.ok(requested.length > 0);
      assert.deepEqual(requested.filter((url) => !url.startsWith(session.server.url)), []);
    } finally {
      await app.close();
    }
  });

  it('starts the desktop-drop road once', async () => {
    await withApp({}, async ({ host }) => {
      await waitFor(() => host.callsOf('plugin:event|listen').length === 4, { what: 'four drag-and-drop listeners' });
      assert.deepEqual(
        host.callsOf('plugin:event|listen').map((call) => call.args.event).sort(),
        ['lumen://drag-drop', 'lumen://drag-enter', 'lumen://drag-leave', 'lumen://drag-over'],
      );
    });
  });
});

describe('monitoring', () => {
  it('reports an unhandled rejection three times, in order, and logs the first paint once', async () => {
    await withApp({}, async ({ page, console: lines }) => {
      await waitFor(() => lines.some((line) => line.text.includes('首帧渲染时间 (FCP)')), { what: 'FCP line' });
      const fcp = lines.filter((line) => line.text.includes('首帧渲染时间 (FCP)'));
      assert.equal(fcp.length, 1);
      assert.match(fcp[0].text, /^\[INFO\] 首帧渲染时间 \(FCP\): \d+\.\d{2}ms/);
      const start = lines.length;
      await page.evaluate(() => void Promise.reject(new Error('nobody caught me')));
      await waitFor(() => lines.slice(start).filter((line) => line.text.includes('nobody caught me')).length >= 3, {
        what: 'three report lines',
      });
      const reported = lines.slice(start).filter((line) => line.text.includes('nobody caught me') || line.text.includes('Rejection') || line.text.includes('rejection'));
      assert.match(reported[0].text, /^\[ERROR\] Unhandled Promise Rejection/);
      assert.equal(reported[0].type, 'error');
      assert.match(reported[1].text, /^\[Monitoring\] Report to backend: \[unhandledrejection\]/);
      assert.match(reported[2].text, /^Unhandled promise rejection:/);
      assert.equal(reported[2].type, 'error');
    });
  });

  it('reports an uncaught error through both listeners', async () => {
    await withApp({}, async ({ page, console: lines }) => {
      const start = lines.length;
      await page.evaluate(() => setTimeout(() => { throw new Error('timer blew up'); }, 0));
      await waitFor(() => lines.slice(start).some((line) => line.text.startsWith('Global error caught:')), { what: 'echo line' });
      const texts = lines.slice(start).map((line) => line.text);
      const order = ['[ERROR] Global Runtime Error', '[Monitoring] Report to backend: [runtime_error]', 'Global error caught:'].map((prefix) =>
        texts.findIndex((text) => text.startsWith(prefix)),
      );
      assert.ok(order.every((index) => index >= 0), JSON.stringify(texts));
      assert.deepEqual([...order].sort((a, b) => a - b), order);
    });
  });
});

describe('error card', () => {
  it('replaces the interface when drawing fails, and reloads into a working page', async () => {
    // The first load of the page fails to draw its top bar; the reload works.
    const failOnce = () => {
      if (sessionStorage.getItem('failed-once')) return;
      sessionStorage.setItem('failed-once', '1');
      const original = Document.prototype.createElement;
      Document.prototype.createElement = function (tag, options) {
        if (String(tag).toLowerCase() === 'header') throw new Error('顶栏绘制失败');
        return original.call(this, tag, options);
      };
    };
    const app = await session.open({ initScripts: [failOnce] });
    try {
      const { page } = app;
      await page.waitForSelector('[data-testid="error-card"]');
      assert.equal(await page.textContent('[data-testid="error-message"]'), '顶栏绘制失败');
      assert.ok(await page.isVisible('text=应用出现错误'));
      assert.equal(await page.$('[data-testid="top-toolbar"]'), null);
      await page.click('text=详细信息');
      await page.click('text=重新加载');
      await page.waitForSelector('[data-testid="top-toolbar"]');
      assert.equal(await page.$('[data-testid="error-card"]'), null);
    } finally {
      await app.close();
    }
  });
});

describe('top toolbar', () => {
  const tools = [
    ['generation', 'imageGen'],
    ['generation', 'videoGen'],
    ['generation', 'seedream'],
    ['input', 'imageInput'],
    ['input', 'prompt'],
    ['input', 'textInput'],
    ['output', 'output'],
  ];

  it('each tool adds its node at (600, 322) in a 1400 x 900 window; undo and redo take it back and forth', async () => {
    await withApp({ width: 1400, height: 900 }, async ({ page }) => {
      for (const [group, tool] of tools) {
        await addFromToolbar(page, group, tool);
        const nodes = await canvasNodes(page);
        const node = nodes[nodes.length - 1];
        assert.equal(node.type, tool);
        assert.equal(node.data.type, tool);
        assert.deepEqual(node.position, { x: 600, y: 322 });
        assert.match(node.id, /^[0-9a-f-]{36}$/);
      }
      const videoGen = (await canvasNodes(page)).find((node) => node.type === 'videoGen');
      assert.equal(videoGen.data.params.duration, '5');
      await page.keyboard.press('Control+z');
      assert.equal((await canvasNodes(page)).length, 6);
      await page.keyboard.press('Control+y');
      assert.equal((await canvasNodes(page)).length, 7);
      await page.keyboard.press('Control+z');
      await page.keyboard.press('Control+Shift+Z');
      assert.equal((await canvasNodes(page)).length, 7);
      await waitFor(async () => (await page.locator('.react-flow__node').count()) === 7, { what: '7 nodes drawn' });
    });
  });

  it('settings and file manager buttons open their pieces; the save button does nothing', async () => {
    await withApp({}, async ({ page }) => {
      await page.click('button[title="保存"]');
      assert.equal(await page.$('[data-placeholder]:not([data-placeholder="FlowEditor"])'), null);
      await page.keyboard.press('Control+Shift+A');
      await page.waitForSelector(`${settingsDialog}[data-tab="api-config"]`);
      await page.click('button[aria-label="关闭设置"]');
      await page.click('button[title="设置"]');
      await page.waitForSelector(`${settingsDialog}[data-tab="interface"]`);
      await page.click('button[aria-label="关闭设置"]');
      await page.click('button[title="文件管理"]');
      await page.waitForSelector('[data-testid="file-manager-panel"]');
    });
  });
});

describe('shortcuts', () => {
  const twoLinked = {
    state: {
      nodes: [
        { id: 'a', type: 'prompt', position: { x: 10, y: 20 }, data: { type: 'prompt', prompt: 'cat' } },
        { id: 'b', type: 'imageGen', position: { x: 300, y: 80 }, data: { type: 'imageGen' } },
      ],
      edges: [{ id: 'e1', source: 'a', target: 'b', targetHandle: 'prompt' }],
    },
    version: 1,
  };

  async function seed(page, record) {
    await page.evaluate((text) => localStorage.setItem('lumen-weave-canvas', text), JSON.stringify(record));
    await page.reload();
    await page.waitForSelector('[data-testid="top-toolbar"]');
  }

  it('copy then paste twice gives two copies at the same offset, without links', async () => {
    await withApp({}, async ({ page }) => {
      await seed(page, twoLinked);
      await page.keyboard.press('Control+v');
      assert.equal((await canvasNodes(page)).length, 2);
      await selectNodes(page, ['a', 'b']);
      await page.keyboard.press('Control+c');
      await page.keyboard.press('Control+v');
      await page.keyboard.press('Control+v');
      const record = await readCanvasRecord(page);
      const positions = record.state.nodes.map((node) => [node.position.x, node.position.y]);
      assert.deepEqual(positions, [[10, 20], [300, 80], [60, 70], [350, 130], [60, 70], [350, 130]]);
      assert.equal(new Set(record.state.nodes.map((node) => node.id)).size, 6);
      assert.deepEqual(record.state.edges.map((edge) => edge.id), ['e1']);
      assert.equal(record.state.nodes[2].data.prompt, 'cat');
      await page.keyboard.press('Control+z');
      assert.equal((await canvasNodes(page)).length, 4);
    });
  });

  it('alignment keys act on two or more selected nodes; Ctrl+Alt+V centres and does not paste', async () => {
    await withApp({}, async ({ page }) => {
      await seed(page, twoLinked);
      await selectNodes(page, ['b']);
      await page.keyboard.press('Control+c');
      await page.keyboard.press('Alt+ArrowLeft');
      assert.deepEqual((await canvasNodes(page)).map((node) => node.position), [{ x: 10, y: 20 }, { x: 300, y: 80 }]);
      await selectNodes(page, ['a', 'b']);
      await page.keyboard.press('Alt+ArrowLeft');
      assert.deepEqual((await canvasNodes(page)).map((node) => node.position), [{ x: 10, y: 20 }, { x: 10, y: 80 }]);
      await page.keyboard.press('Control+Alt+v');
      assert.deepEqual((await canvasNodes(page)).map((node) => node.position), [{ x: 10, y: 50 }, { x: 10, y: 50 }]);
    });
  });

  it('keys typed into a text field are left alone', async () => {
    await withApp({}, async ({ page }) => {
      await addFromToolbar(page, 'input', 'prompt');
      await page.evaluate(() => {
        const field = document.createElement('textarea');
        field.id = 'typing';
        document.body.append(field);
      });
      await page.focus('#typing');
      await page.keyboard.type('hello');
      await page.keyboard.press('Control+z');
      await page.keyboard.press('Control+Shift+A');
      assert.equal((await canvasNodes(page)).length, 1);
      assert.equal(await page.$(settingsDialog), null);
      await page.click('.react-flow__pane', { position: { x: 20, y: 20 } });
      await page.keyboard.press('Control+z');
      assert.equal((await canvasNodes(page)).length, 0);
    });
  });

  it('Caps Lock does not change what a key does', async () => {
    await withApp({}, async ({ page }) => {
      await addFromToolbar(page, 'input', 'prompt');
      await page.keyboard.press('CapsLock');
      await page.keyboard.press('Control+Z');
      assert.equal((await canvasNodes(page)).length, 0);
      await page.keyboard.press('Control+Shift+F');
      await page.waitForSelector('[data-testid="file-manager-panel"]');
    });
  });

  it('Ctrl+Shift+Delete shows the clearing banner, which goes away', async () => {
    await withApp({}, async ({ page }) => {
      await page.keyboard.press('Control+Shift+Delete');
      const banner = await page.waitForSelector('[data-testid="cache-banner"]');
      const text = await banner.textContent();
      assert.ok(text.includes('缓存清理成功') && text.includes('成功清理 6 个缓存'), text);
      await page.waitForSelector('[data-testid="cache-banner"]', { state: 'detached', timeout: 6000 });
    });
  });
});

describe('persistence', () => {
  it('the graph is there again after a restart', async () => {
    const profileDir = mkdtempSync(join(tmpdir(), 'lumen-e2e-restart-'));
    try {
      await withApp({ profileDir, keepProfile: true }, async ({ page }) => {
        await addFromToolbar(page, 'input', 'prompt');
        await addFromToolbar(page, 'generation', 'imageGen');
      });
      await withApp({ profileDir, keepProfile: true }, async ({ page }) => {
        await waitFor(async () => (await page.locator('.react-flow__node').count()) === 2, { what: '2 nodes drawn' });
        const record = await readCanvasRecord(page);
        assert.equal(record.version, 1);
        assert.deepEqual(record.state.nodes.map((node) => node.type), ['prompt', 'imageGen']);
      });
    } finally {
      rmSync(profileDir, { recursive: true, force: true });
    }
  });

  it('a stored record of another version gives an empty canvas and one console error, and stays until a change', async () => {
    await withApp({}, async (app) => {
      const { page } = app;
      const text = JSON.stringify({ state: { nodes: [{ id: 'x', type: 'prompt', position: { x: 0, y: 0 }, data: {} }], edges: [] }, version: 2 });
      await page.evaluate((value) => localStorage.setItem('lumen-weave-canvas', value), text);
      const start = app.console.length;
      await page.reload();
      await page.waitForSelector('[data-testid="top-toolbar"]');
      await waitFor(async () => (await page.locator('.react-flow__node').count()) === 0, { what: '0 nodes drawn' });
      const errors = app.console.slice(start).filter((line) => line.type === 'error');
      assert.equal(errors.length, 1, JSON.stringify(errors));
      assert.match(errors[0].text, /lumen-weave-canvas/);
      assert.equal(await page.evaluate(() => localStorage.getItem('lumen-weave-canvas')), text);
      await addFromToolbar(page, 'input', 'prompt');
      assert.equal((await readCanvasRecord(page)).version, 1);
    });
  });

  it('a full local storage keeps the graph in memory and shows one notice', async () => {
    await withApp({}, async ({ page, host }) => {
      await page.evaluate(() => {
        const original = Storage.prototype.setItem;
        Storage.prototype.setItem = function (key, value) {
          if (key === 'lumen-weave-canvas') throw new DOMException('full', 'QuotaExceededError');
          return original.call(this, key, value);
        };
      });
      await addFromToolbar(page, 'input', 'prompt');
      await addFromToolbar(page, 'input', 'textInput');
      await page.keyboard.press('Control+z');
      await page.keyboard.press('Control+y');
      await waitFor(async () => (await page.locator('.react-flow__node').count()) === 2, { what: '2 nodes drawn' });
      await waitFor(() => host.dialogs.length === 1, { what: 'the notice' });
      assert.match(host.dialogs[0].message, /本地存储空间已满/);
      assert.equal(await page.$('[data-testid="error-card"]'), null);
      assert.equal(host.dialogs.length, 1);
    });
  });
});
