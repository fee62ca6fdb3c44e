// The file manager panel and the cache dialog in Chromium: selection, the
// native confirmation before records go, and clearing every cache.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { sharedBrowserSession, waitFor } from './harness.mjs';

const session = sharedBrowserSession();

async function withApp(body) {
  const app = await session.open();
  try {
    await app.page.waitForSelector('[data-testid="top-toolbar"]');
    await body(app);
  } finally {
    await app.close();
  }
}

const PIXEL = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';
const record = (id, type, day, name) => ({
  id,
  name,
  type,
  url: type === 'image' ? PIXEL : 'data:video/mp4;base64,AAAA',
  size: 1024,
  createdAt: `2026-01-0${day}T10:00:00Z`,
});
const seededFiles = [record('cat1', 'image', 1, 'cat-1.png'), record('cat2', 'image', 2, 'cat-2.png'), record('dog', 'image', 3, 'dog.png'), record('clip', 'video', 4, 'clip.mp4')];

async function seedAndReload(page, entries, session = {}) {
  await page.evaluate(
    ([local, sessionEntries]) => {
      for (const [key, value] of Object.entries(local)) localStorage.setItem(key, value);
      for (const [key, value] of Object.entries(sessionEntries)) sessionStorage.setItem(key, value);
    },
    [entries, session],
  );
  await page.reload();
  await page.waitForSelector('[data-testid="top-toolbar"]');
}

const storedFileIds = (page) =>
  page.evaluate(() => JSON.parse(localStorage.getItem('lumen-weave-files')).state.files.map((file) => file.id));
const footerText = (page) => page.textContent('[data-testid="file-manager-footer"]');
const tile = (page, id) => page.locator(`[data-testid="file-manager-panel"] [data-file-id="${id}"]`);

describe('file manager panel', () => {
  it('selects, asks before removing the selected records, and removes them only on yes', async () => {
    await withApp(async ({ page, host }) => {
      await seedAndReload(page, { 'lumen-weave-files': JSON.stringify({ state: { files: seededFiles }, version: 2 }) });
      await page.click('button[title="文件管理"]');
      await page.waitForSelector('[data-testid="file-manager-panel"]');
      const tabs = await page.locator('[data-testid="file-manager-panel"] [role="tab"]').allTextContents();
      assert.deepEqual(tabs, ['全部 (4)', '图片 (3)', '视频 (1)']);
      assert.equal(await footerText(page), '4 个文件•4 KB');

      await page.fill('[data-testid="file-manager-panel"] input[placeholder="搜索文件..."]', 'cat');
      await page.click('[data-testid="file-manager-panel"] button:text-is("全选")');
      assert.equal(await footerText(page), '2 个文件•4 KB2 已选中');
      await page.fill('[data-testid="file-manager-panel"] input[placeholder="搜索文件..."]', '');
      await tile(page, 'dog').click();
      assert.equal(await footerText(page), '4 个文件•4 KB3 已选中');
      await page.fill('[data-testid="file-manager-panel"] input[placeholder="搜索文件..."]', 'dog');

      // Preview opens the URL and leaves the selection as it was.
      await page.evaluate(() => {
        window.__opened = [];
        window.open = (url) => {
          window.__opened.push(url);
          return null;
        };
      });
      await tile(page, 'dog').hover();
      await tile(page, 'dog').locator('button[title="预览"]').click();
      assert.deepEqual(await page.evaluate(() => window.__opened), [seededFiles[2].url]);
      assert.equal(await tile(page, 'dog').getAttribute('aria-selected'), 'true');

      host.handle('plugin:dialog|confirm', (args) => {
        host.dialogs.push({ kind: 'confirm', ...args });
        return false;
      });
      await page.click('[data-testid="file-manager-panel"] button:text-is("删除选中")');
      await waitFor(() => host.dialogs.length === 1, { what: 'the first question' });
      assert.equal(host.dialogs[0].message, '确定要删除选中的 3 个文件吗？');
      assert.deepEqual(await storedFileIds(page), ['cat1', 'cat2', 'dog', 'clip']);
      assert.equal(await footerText(page), '1 个文件•4 KB3 已选中');

      host.handle('plugin:dialog|confirm', (args) => {
        host.dialogs.push({ kind: 'confirm', ...args });
        return true;
      });
      await page.click('[data-testid="file-manager-panel"] button:text-is("删除选中")');
      await waitFor(async () => (await storedFileIds(page)).length === 1, { what: 'the selected records removed' });
      assert.deepEqual(await storedFileIds(page), ['clip']);
      await page.waitForSelector('[data-testid="file-manager-panel"] >> text=暂无文件');
      assert.equal(await footerText(page), '0 个文件•1 KB');
      assert.equal(await page.isDisabled('[data-testid="file-manager-panel"] button:text-is("删除选中")'), true);
      assert.equal(host.callsOf('delete_file').length + host.callsOf('delete_files').length, 0);
    });
  });

  it('Ctrl+F opens the panel; the list view and "清空全部" clear the records without asking', async () => {
    await withApp(async ({ page, host }) => {
      await seedAndReload(page, { 'lumen-weave-files': JSON.stringify({ state: { files: seededFiles }, version: 2 }) });
      await page.keyboard.press('Control+f');
      await page.waitForSelector('[data-testid="file-manager-panel"]');
      await page.click('[data-testid="file-manager-panel"] button[title="列表视图"]');
      await page.waitForSelector('[role="listbox"][data-view="list"]');
      await tile(page, 'clip').click();
      await page.click('[data-testid="file-manager-panel"] button:text-is("清空全部")');
      await page.waitForSelector('[data-testid="file-manager-panel"] >> text=暂无文件');
      assert.deepEqual(await storedFileIds(page), []);
      assert.equal(await footerText(page), '0 个文件•0 B');
      assert.equal(host.dialogs.length, 0);
      await page.click('button[aria-label="关闭文件管理"]');
      await page.waitForSelector('[data-testid="file-manager-panel"]', { state: 'detached' });
    });
  });
});

describe('cache dialog', () => {
  it('clears every cache after the second step: four cards, six chips, and the templates stay', async () => {
    await withApp(async ({ page }) => {
      const now = Date.now();
      await seedAndReload(
        page,
        {
          node_templates: '[{"id":"t1"}]',
          'lumen-weave-canvas': '{"state":{"nodes":[],"edges":[]},"version":1}',
          thumbnail_cache: JSON.stringify({ '/a.png': { data: PIXEL, timestamp: now, width: 1, height: 1, fileSize: 1 } }),
          smart_cache: JSON.stringify({
            cache: { numd4y: { data: 'x', timestamp: now, hits: 0, size: 3, keyText: '{"a":1}' } },
            stats: { hits: 0, misses: 0, evictions: 0 },
            totalSize: 3,
          }),
          'draft-temp': '1',
        },
        { 'upload-temp': '1' },
      );
      await page.click('button[title="清除缓存"]');
      await page.waitForSelector('[data-testid="cache-dialog"]');
      assert.equal(await page.locator('[data-testid="cache-card"]').count(), 4);
      assert.equal(await page.textContent('[data-testid="cache-total"]'), '共 2 个缓存条目');

      await page.click('[data-testid="cache-main-button"]');
      await page.waitForSelector('text=确认清除所有缓存？');
      await page.click('[data-testid="cache-confirm"] button:text-is("取消")');
      await page.waitForSelector('[data-testid="cache-confirm"]', { state: 'detached' });
      assert.equal(await page.textContent('[data-testid="cache-main-button"]'), '清除所有缓存');
      assert.notEqual(await page.evaluate(() => localStorage.getItem('thumbnail_cache')), null);

      await page.click('[data-testid="cache-main-button"]');
      assert.equal(await page.textContent('[data-testid="cache-main-button"]'), '确认清除');
      await page.click('[data-testid="cache-main-button"]');
      await page.waitForSelector('[data-testid="cache-result"]');
      assert.ok((await page.textContent('[data-testid="cache-result"]')).includes('成功清除 6 个缓存'));
      assert.deepEqual(await page.locator('[data-testid="cache-chip"]').allTextContents(), [
        'API缓存',
        '增强型缓存',
        '缩略图缓存',
        '智能缓存',
        'LocalStorage缓存',
        'SessionStorage缓存',
      ]);
      assert.equal(await page.locator('[data-testid="cache-card"]').count(), 4);
      assert.deepEqual(await page.locator('[data-testid="cache-card-count"]').allTextContents(), ['0', '0', '0', '0']);
      const storage = await page.evaluate(() => ({
        templates: localStorage.getItem('node_templates'),
        canvas: localStorage.getItem('lumen-weave-canvas') !== null,
        smart: localStorage.getItem('smart_cache'),
        thumbnails: localStorage.getItem('thumbnail_cache'),
        draft: localStorage.getItem('draft-temp'),
        upload: sessionStorage.getItem('upload-temp'),
      }));
      assert.deepEqual(storage, { templates: '[{"id":"t1"}]', canvas: true, smart: null, thumbnails: null, draft: null, upload: null });
      await page.waitForSelector('[data-testid="cache-result"]', { state: 'detached', timeout: 6000 });
      await page.click('[data-testid="cache-dialog"] button:text-is("关闭")');
      await page.waitForSelector('[data-testid="cache-dialog"]', { state: 'detached' });
    });
  });
});
