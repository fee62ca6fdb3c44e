// The node library and the comments in Chromium: library clicks add nodes and
// count their uses; a comment pinned at zoom 2 on a panned canvas stays on its
// canvas point as the view moves; the comment button opens the real panel.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { sharedBrowserSession, waitFor } from './harness.mjs';
import { readStore, readViewport } from './graphFixtures.mjs';

const session = sharedBrowserSession();

const seeded = {
  id: 'seed',
  content: '起点',
  author: { id: 'current-user', name: '我', isCurrentUser: true },
  position: { x: 400, y: 300, zoomLevel: 2 },
  createdAt: '2026-01-01T00:00:00.000Z',
  updatedAt: '2026-01-01T00:00:00.000Z',
  resolved: false,
  replies: [],
  mentions: [],
  tags: [],
};

/** Where the page draws a marker's centre, relative to the canvas frame. */
async function markerCentre(page, content) {
  return page.evaluate((label) => {
    const frame = document.querySelector('[data-testid="flow-editor"]').getBoundingClientRect();
    const marker = [...document.querySelectorAll('[data-testid="comment-marker"]')].find((element) => element.getAttribute('aria-label') === label);
    const box = marker.getBoundingClientRect();
    return { x: box.left + box.width / 2 - frame.left, y: box.top + box.height / 2 - frame.top };
  }, content);
}

async function expectOnCanvasPoint(page, content, point) {
  await waitFor(
    async () => {
      const view = await readViewport(page);
      const centre = await markerCentre(page, content);
      return Math.abs(centre.x - (point.x * view.zoom + view.x)) < 0.5 && Math.abs(centre.y - (point.y * view.zoom + view.y)) < 0.5;
    },
    { what: `marker "${content}" on its canvas point` },
  );
}

describe('node library and comments', () => {
  test('three clicks on 图片生成 give three nodes, put it first under 历史 and show 3x', async () => {
    const app = await session.open();
    const { page } = app;
    try {
      const sidebar = page.getByTestId('node-library-sidebar');
      const entry = sidebar.getByTestId('library-entry-imageGen');
      const box = await sidebar.boundingBox();
      const canvas = await page.getByTestId('flow-editor').boundingBox();
      assert.ok(box.x + box.width <= canvas.x + 1, 'the library stands left of the canvas');
      assert.equal(Math.round(box.width), 320);
      await sidebar.getByTestId('library-entry-prompt').getByRole('button').first().click();
      for (let click = 0; click < 3; click += 1) await entry.getByRole('button').first().click();
      await waitFor(async () => (await page.locator('.react-flow__node').count()) === 4, { what: 'four nodes drawn' });
      await waitFor(async () => (await readStore(page)).nodes.filter((node) => node.type === 'imageGen').length === 3, { what: 'three imageGen nodes stored' });
      await sidebar.getByRole('tab', { name: '历史' }).click();
      const first = sidebar.locator('[data-testid^="library-entry-"]').first();
      assert.equal(await first.getAttribute('data-testid'), 'library-entry-imageGen');
      assert.equal(await first.getByTestId('usage-badge').textContent(), '3x');

      const splitter = page.getByTestId('library-splitter');
      const handle = await splitter.boundingBox();
      await page.mouse.move(handle.x + 2, handle.y + 100);
      await page.mouse.down();
      await page.mouse.move(handle.x + 402, handle.y + 100, { steps: 4 });
      await page.mouse.up();
      assert.equal(Math.round((await sidebar.boundingBox()).width), 500);
      assert.deepEqual(app.console.filter((line) => line.type === 'pageerror'), []);
    } finally {
      await app.close();
    }
  });

  test('a comment added at zoom 2 on a panned canvas stays on its canvas point after pan and zoom', async () => {
    const app = await session.open({
      initScripts: [{ fn: (record) => localStorage.setItem('comment-system-comments', JSON.stringify([record])), arg: seeded }],
    });
    const { page } = app;
    try {
      await page.waitForSelector('[data-testid="comment-marker"]');
      // The panel's card centres the canvas on the seeded comment at its zoom of 2.
      await page.click('button[title="评论"]');
      const panel = page.getByTestId('comments-panel');
      await panel.getByText('评论系统').waitFor();
      await panel.getByTestId('comment-card').click();
      await waitFor(async () => (await panel.count()) === 0, { what: 'panel closed' });
      await waitFor(async () => Math.abs((await readViewport(page)).zoom - 2) < 1e-6, { what: 'zoom 2' });
      await expectOnCanvasPoint(page, '起点', seeded.position);

      const frame = await page.getByTestId('flow-editor').boundingBox();
      const view = await readViewport(page);
      await page.getByRole('button', { name: '添加评论' }).click();
      await page.getByText('点击画布添加评论').waitFor();
      const click = { x: 500, y: 420 };
      await page.mouse.click(frame.x + click.x, frame.y + click.y);
      const field = page.locator('textarea[placeholder="输入评论内容..."]');
      await field.fill('放大时添加');
      await field.press('Enter');
      await page.getByRole('button', { name: '添加评论' }).waitFor();
      const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('comment-system-comments')));
      const added = stored.find((comment) => comment.content === '放大时添加');
      const point = { x: (click.x - view.x) / 2, y: (click.y - view.y) / 2 };
      assert.equal(added.position.zoomLevel, 2);
      assert.ok(Math.abs(added.position.x - point.x) < 1e-6 && Math.abs(added.position.y - point.y) < 1e-6);
      await expectOnCanvasPoint(page, '放大时添加', point);

      // Pan with the wheel, then zoom out with the toolbar.
      await page.mouse.move(frame.x + 700, frame.y + 200);
      await page.mouse.wheel(180, 120);
      await waitFor(async () => (await readViewport(page)).x !== view.x, { what: 'canvas panned' });
      await page.click('button[title="缩小"]');
      await waitFor(async () => (await readViewport(page)).zoom < 1.9, { what: 'canvas zoomed out' });
      await expectOnCanvasPoint(page, '放大时添加', point);
      await expectOnCanvasPoint(page, '起点', seeded.position);
      assert.deepEqual(app.console.filter((line) => line.type === 'pageerror'), []);
    } finally {
      await app.close();
    }
  });
});
