// Every drop-down menu of every node type and panel, in the dark and the light
// theme: each is opened and closed as a person would, then the text of the menu
// and of each of its entries is measured against the background it is drawn on
// (at least 4.5:1).
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { sharedBrowserSession, waitFor } from './harness.mjs';
import { canvasRecord } from './graphFixtures.mjs';

const MIN_CONTRAST = 4.5;

const node = (id, type, x, y, data = {}) => ({ id, type, position: { x, y }, data: { type, ...data } });
// One node of every type, apart so that none covers another's menus; the video
// node as the top toolbar makes it (a resolution outside its menu).
const graph = {
  nodes: [
    node('image', 'imageGen', 0, 0),
    node('video', 'videoGen', 360, 0, { params: { modelProvider: 'doubao', duration: '5', resolution: '16:9', prompt: '' } }),
    node('seedream', 'seedream', 720, 0),
    node('speech', 'audioGen', 1160, 0),
    node('prompt', 'prompt', 0, 700, { prompt: 'a lighthouse at dusk' }),
    node('text', 'textInput', 360, 700),
    node('picture', 'imageInput', 720, 700),
    node('clip', 'videoInput', 1000, 700),
    node('out', 'output', 1300, 700),
  ],
  edges: [],
};

// The menus each surface must show, by test id or accessible name.
const NODE_MENUS = [
  'model-menu', 'mode-menu', 'ratio-menu', 'quality-menu', 'duration-menu', 'resolution-menu', 'fps-menu',
  'seedream-size', 'seedream-ratio', 'seedream-seed-mode', 'speech-voice', 'speech-format',
];
const SETTINGS_MENUS = ['缩放比例', '渲染精度', '节点预览质量', '最大缓存大小', '输出格式', '选择模型'];

/**
 * In the page: the contrast of every select's text, and of every entry's text,
 * against what each is drawn on (translucent backgrounds laid over their
 * ancestors'). Colours are read back from a canvas, so any colour syntax counts.
 */
function measureMenus(root) {
  const paint = document.createElement('canvas').getContext('2d', { willReadFrequently: true });
  const rgba = (css) => {
    paint.clearRect(0, 0, 1, 1);
    paint.fillStyle = css;
    const alpha = paint.globalAlpha;
    paint.fillRect(0, 0, 1, 1);
    const [r, g, b, a] = paint.getImageData(0, 0, 1, 1).data;
    return [r, g, b, (a / 255) * alpha];
  };
  const over = (top, bottom) => {
    const a = top[3];
    return [0, 1, 2].map((i) => top[i] * a + bottom[i] * (1 - a)).concat(1);
  };
  const backgroundOf = (element) => {
    const layers = [];
    for (let at = element; at; at = at.parentElement) {
      const colour = rgba(getComputedStyle(at).backgroundColor);
      if (colour[3] > 0) layers.push(colour);
      if (colour[3] >= 1) break;
    }
    return layers.reduceRight((below, layer) => over(layer, below), [255, 255, 255, 1]);
  };
  const luminance = ([r, g, b]) => {
    const [R, G, B] = [r, g, b].map((v) => {
      const c = v / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * R + 0.7152 * G + 0.0722 * B;
  };
  const contrast = (text, background) => {
    const [light, dark] = [luminance(text), luminance(background)].sort((x, y) => y - x);
    return Math.round(((light + 0.05) / (dark + 0.05)) * 100) / 100;
  };
  const textContrast = (element, background) => contrast(over(rgba(getComputedStyle(element).color), background), background);

  return [...root.querySelectorAll('select')].map((select) => {
    const background = backgroundOf(select);
    const label = select.closest('label');
    const labelText = label ? [...label.childNodes].filter((part) => !part.contains(select)).map((part) => part.textContent).join('').trim() : '';
    const name = select.dataset.testid || select.getAttribute('aria-label') || labelText || '?';
    const entries = [...select.querySelectorAll('option:not([hidden]), optgroup')].map((entry) => {
      const entryBackground = over(rgba(getComputedStyle(entry).backgroundColor), background);
      return { text: entry.label || entry.textContent, contrast: textContrast(entry, entryBackground) };
    });
    return { name, shown: select.selectedOptions[0]?.textContent ?? '', contrast: textContrast(select, background), entries };
  });
}

/** Opens and closes each select under `scope`; opening mounts every entry. */
async function openEach(page, scope) {
  const menus = page.locator(`${scope} select`);
  for (let i = 0; i < (await menus.count()); i += 1) {
    const menu = menus.nth(i);
    await menu.scrollIntoViewIfNeeded();
    await menu.click();
    await page.keyboard.press('Escape');
  }
}

async function measure(page, scope) {
  await openEach(page, scope);
  const found = await page.evaluate(
    ([selector, source]) => new Function(`return (${source})`)()(document.querySelector(selector)),
    [scope, measureMenus.toString()],
  );
  return found;
}

function assertReadable(theme, surface, menus) {
  for (const menu of menus) {
    assert.ok(menu.contrast >= MIN_CONTRAST, `${theme}, ${surface}: "${menu.name}" shows "${menu.shown}" at ${menu.contrast}:1`);
    assert.ok(menu.entries.length > 0, `${theme}, ${surface}: "${menu.name}" was opened with its entries`);
    for (const entry of menu.entries) {
      assert.ok(entry.contrast >= MIN_CONTRAST, `${theme}, ${surface}: "${menu.name}" entry "${entry.text}" at ${entry.contrast}:1`);
    }
  }
}

const names = (menus) => menus.map((menu) => menu.name);

const session = sharedBrowserSession();

describe('every menu is readable', () => {
  for (const theme of ['dark', 'light']) {
    test(`in the ${theme} theme: the nodes' menus, the debugger, the prompt optimiser and the settings`, { timeout: 120000 }, async () => {
      const app = await session.open({
        initScripts: [
          {
            fn: ([record, chosen]) => {
              if (sessionStorage.getItem('seeded')) return;
              sessionStorage.setItem('seeded', '1');
              localStorage.setItem('lumen-weave-canvas', record);
              localStorage.setItem('theme-storage', JSON.stringify({ state: { theme: chosen }, version: 0 }));
            },
            arg: [canvasRecord(graph), theme],
          },
        ],
      });
      const { page } = app;
      try {
        await page.waitForSelector('[data-testid="flow-editor"]');
        assert.equal(await page.evaluate((chosen) => document.documentElement.classList.contains(`theme-${chosen}`), theme), true);
        await waitFor(async () => (await page.locator('.react-flow__node select').count()) >= NODE_MENUS.length + 1, { what: 'the nodes drawn with their menus' });

        const nodeMenus = await measure(page, '.react-flow__nodes');
        for (const id of NODE_MENUS) assert.ok(names(nodeMenus).includes(id), `${theme}: the menu ${id} is on a node`);
        assertReadable(theme, 'nodes', nodeMenus);
        const resolution = nodeMenus.find((menu) => menu.name === 'resolution-menu');
        assert.equal(resolution.shown, '选择分辨率', 'the video resolution names what to choose');
        assert.equal(nodeMenus.find((menu) => menu.name === 'seedream-size').shown, '选择尺寸');

        await page.click('button[title="调试器"]');
        await page.getByLabel('添加断点').waitFor();
        const debuggerMenus = await measure(page, '[data-testid="debugger-panel"]');
        assert.deepEqual(names(debuggerMenus), ['添加断点']);
        assertReadable(theme, 'debugger', debuggerMenus);
        await page.getByRole('button', { name: '停止调试' }).click();

        await page.locator('.react-flow__node[data-id="prompt"] button[title="优化提示词"]').click();
        const optimiser = page.getByRole('dialog');
        await optimiser.getByRole('button', { name: '优化设置' }).click();
        const optimiserMenus = await measure(page, '[role="dialog"]');
        assert.deepEqual(names(optimiserMenus), ['优化级别', '主题分类', '镜头景别']);
        assertReadable(theme, 'prompt optimiser', optimiserMenus);
        await optimiser.getByRole('button', { name: '关闭' }).click();
        await waitFor(async () => (await page.getByRole('dialog').count()) === 0, { what: 'the optimiser closed' });

        await page.click('.quick-toolbar button[data-item="settings"]');
        const settings = page.getByRole('dialog', { name: '系统设置' });
        await settings.waitFor();
        const settingsMenus = [];
        for (const tab of await settings.getByRole('tab').all()) {
          await tab.click();
          const label = (await tab.textContent()).trim();
          if (label.includes('API配置')) await settings.locator('[data-provider="doubao"] [role="button"]').first().click();
          if (label.includes('LLM配置')) await settings.locator('button[data-provider]').first().click();
          settingsMenus.push(...(await measure(page, '[role="dialog"]')));
        }
        for (const name of SETTINGS_MENUS) assert.ok(names(settingsMenus).includes(name), `${theme}: the settings menu ${name}`);
        assertReadable(theme, 'settings', settingsMenus);
        assert.deepEqual(app.console.filter((line) => line.type === 'pageerror'), []);
      } finally {
        await app.close();
      }
    });
  }
});
