// The debugger, the performance dashboard and the test runner in Chromium:
// each opens from its control, a breakpoint survives a reload, the dashboard
// follows live samples, and the test panel runs a check and forgets it when hidden.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { sharedBrowserSession, waitFor } from './harness.mjs';
import { loadGraph } from './graphFixtures.mjs';

const session = sharedBrowserSession();

const graph = {
  nodes: [{ id: 'prompt-node-1', type: 'prompt', position: { x: 0, y: 0 }, data: { type: 'prompt', label: '主提示词' } }],
  edges: [],
};

describe('workspace panels', () => {
  test('the debugger opens from its button; a breakpoint shows on the badge and survives a reload', async () => {
    const app = await session.open();
    const { page } = app;
    try {
      await page.waitForSelector('[data-testid="flow-editor"]');
      await loadGraph(page, graph);
      await page.waitForSelector('[data-testid="flow-editor"]');
      await page.click('button[title="调试器"]');
      const panel = page.locator('[data-testid="debugger-panel"]');
      await panel.getByText('工作流调试器').waitFor();
      await panel.getByText('暂无断点').waitFor();
      await panel.getByLabel('添加断点').selectOption('prompt-node-1');
      await panel.getByRole('button', { name: '添加断点' }).click();
      await panel.getByRole('tab', { name: '断点 (1)' }).waitFor();
      await panel.getByText('主提示词').waitFor();
      await panel.getByRole('button', { name: '停止调试' }).click();
      await waitFor(async () => (await panel.count()) === 0, { what: 'the debugger closed' });
      await page.getByTestId('badge-调试器').getByText('1').waitFor();

      await page.reload();
      await page.getByTestId('badge-调试器').getByText('1').waitFor();
      const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('workflow-debugger-breakpoints')));
      assert.deepEqual(stored.map((breakpoint) => [breakpoint.nodeId, breakpoint.enabled]), [['prompt-node-1', true]]);
      assert.deepEqual(app.console.filter((line) => line.type === 'pageerror'), []);
    } finally {
      await app.close();
    }
  });

  test('the performance dashboard opens from its button and follows the samples', async () => {
    const app = await session.open();
    const { page } = app;
    try {
      await page.waitForSelector('[data-testid="flow-editor"]');
      await page.click('button[title="性能监控"]');
      const dashboard = page.locator('[data-testid="performance-dashboard"]');
      await dashboard.getByText('性能监控中心').waitFor();
      await dashboard.getByText('监控中', { exact: true }).waitFor();
      // The first tick lands within a second; the processor figure the page cannot see stays 0.0.
      await waitFor(async () => (await dashboard.getByTestId('metric-card').first().textContent()) === 'CPU 使用率0.0%', { what: 'a sample' });
      await dashboard.getByText('暂停监控').click();
      await dashboard.getByText('开始监控', { exact: true }).waitFor();
      const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('performance-monitor-config')));
      assert.equal(stored.enabled, false);
      await dashboard.getByRole('tab', { name: '基准 (0)' }).click();
      await dashboard.getByText('暂无性能基准').waitFor();
      await dashboard.getByRole('button', { name: '关闭' }).click();
      await waitFor(async () => (await dashboard.count()) === 0, { what: 'the dashboard closed' });
    } finally {
      await app.close();
    }
  });

  test('the test panel opens with Ctrl+Shift+T, runs a check, and comes back idle after hiding', async () => {
    const app = await session.open();
    const { page } = app;
    try {
      await page.waitForSelector('[data-testid="flow-editor"]');
      await page.keyboard.press('Control+Shift+T');
      const panel = page.locator('[data-testid="test-runner-panel"]');
      await panel.getByText('应用测试面板').waitFor();
      await panel.getByRole('button', { name: '运行 图片生成' }).click();
      await waitFor(async () => ['passed', 'failed'].includes(await panel.getByTestId('check-gen-1').getAttribute('data-status')), { what: 'the check to end' });
      await panel.getByText('运行全部', { exact: true }).click();
      await panel.getByText('运行中...').waitFor();
      await page.keyboard.press('Control+Shift+T');
      await waitFor(async () => (await panel.count()) === 0, { what: 'the panel hidden' });
      await page.keyboard.press('Control+Shift+T');
      await panel.getByText('运行全部', { exact: true }).waitFor();
      const statuses = await panel.locator('[data-testid^="check-"]').evaluateAll((cards) => cards.map((card) => card.getAttribute('data-status')));
      assert.equal(statuses.length, 21);
      assert.ok(statuses.every((status) => status === 'idle'));
      assert.equal(await panel.getByTestId('log-count').textContent(), '0');
    } finally {
      await app.close();
    }
  });
});
