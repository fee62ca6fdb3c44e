// The whole-workflow run and the workflow manager in the real program, against the
// local fake ARK service: Space on the page runs prompt -> image -> video in link
// order with its toasts; the manager saves, survives a restart, loads, exports and deletes.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { startFakes } from '../fakes/index.mjs';
import { canvasGestures, nodeCss } from './canvasGestures.mjs';
import { ARK_ENDPOINT as ENDPOINT, generationGestures } from './generationGestures.mjs';
import { findWindows, pressKeys } from './x11.mjs';

const root = resolve(import.meta.dirname, '../..');
const testProgram = process.env.LUMEN_TEST_PROGRAM ?? join(root, 'build-test/lumenweave-studio');
process.env.LUMEN_PROGRAM = testProgram;
const { Desktop, storedCanvas: canvas, storedNodeData: nodeData, storedTasks: tasks, waitFor } = await import('./harness.mjs');
const { By, Key } = createRequire(join(root, 'ui/package.json'))('selenium-webdriver');

const SLOW = { timeout: 60000 };

describe('the whole-workflow run and the workflow manager', { skip: !existsSync(testProgram) && `no test build at ${testProgram}` }, () => {
  const desktop = new Desktop({ windowWidth: 1720 });
  let fakes;
  let driver;
  const { addNode, moveNode, link } = canvasGestures(() => driver, canvas);
  const { saveDoubaoKey, pressSpaceOnBody, closeViewers } = generationGestures(() => driver);
  const ids = {};

  const start = async () => {
    driver = await desktop.start({ LUMEN_ARK_BASE_URL: fakes.bases.ark });
  };

  before(async () => {
    fakes = await startFakes();
    await start();
  });
  after(async () => {
    await desktop.dispose();
    await fakes?.close();
  });

  const toastTexts = () =>
    driver.executeScript("return [...document.querySelectorAll('[data-toast-type]')].map((t) => t.dataset.toastType + ': ' + t.textContent)");
  /** From now on the page notes every toast it shows, so a short one is not missed between two looks on a busy machine. */
  const noteToasts = () =>
    driver.executeScript(`
      window.toastsSeen = [];
      const note = () => document.querySelectorAll('[data-toast-type]').forEach((t) => {
        const text = t.dataset.toastType + ': ' + t.textContent;
        if (!window.toastsSeen.includes(text)) window.toastsSeen.push(text);
      });
      new MutationObserver(note).observe(document.body, { subtree: true, childList: true, characterData: true });`);
  const toastsSeen = () => driver.executeScript('return window.toastsSeen');

  async function answerNativeQuestion(keys) {
    const [main] = await findWindows(desktop.display, 'Lumenweave Studio');
    const question = await waitFor(
      async () => (await findWindows(desktop.display, 'Lumenweave Studio')).find((id) => id !== main),
      { what: 'native confirmation' },
    );
    await pressKeys(desktop.display, question, keys);
    await waitFor(async () => !(await findWindows(desktop.display, 'Lumenweave Studio')).includes(question), { what: 'confirmation closed' });
  }

  test('a key entered in the settings, and a prompt -> image -> video graph', SLOW, async () => {
    await saveDoubaoKey(fakes.credentials.ark.apiKey);

    ids.prompt = await addNode('input', 'prompt');
    await moveNode(ids.prompt, '提示词节点', -450, -250);
    ids.image = await addNode('generation', 'imageGen');
    await moveNode(ids.image, '图片生成', 0, -250);
    ids.video = await addNode('generation', 'videoGen');
    await moveNode(ids.video, '视频生成', -450, 150);
    await link(ids.prompt, ids.image, 'prompt');
    await link(ids.prompt, ids.video, 'prompt');
    await link(ids.image, ids.video, 'image');

    const area = await driver.findElement(By.css(`${nodeCss(ids.prompt)} textarea[placeholder="输入提示词..."]`));
    await area.sendKeys('a lighthouse at dusk');
    await waitFor(async () => (await nodeData(driver, ids.prompt))?.prompt === 'a lighthouse at dusk', { what: 'typed prompt' });
    // A menu choice stores each node's full parameters, the model among them.
    await driver.findElement(By.css(`${nodeCss(ids.image)} [data-testid="quality-menu"]`)).sendKeys('超清');
    await waitFor(async () => (await nodeData(driver, ids.image)).params?.quality === 'ultra', { what: 'image parameters' });
    await driver.findElement(By.css(`${nodeCss(ids.video)} [data-testid="duration-menu"]`)).sendKeys('10s');
    await waitFor(async () => (await nodeData(driver, ids.video)).params?.duration === 10, { what: 'video parameters' });
  });

  test('Space on the page runs the image, then the video, with toasts; a second Space during the run does nothing', SLOW, async () => {
    fakes.reset();
    fakes.taskPlan('ark', [{ status: 'running', progress: 50 }, 'succeeded'], 'video');
    await noteToasts();
    await pressSpaceOnBody();

    await waitFor(async () => (await toastTexts()).some((text) => /^loading: 工作流执行中进度: [01]\/2$/.test(text)), { what: 'progress toast' });
    const videoStarted = await waitFor(async () => (await tasks(driver)).find((task) => task.type === 'video'), { ...SLOW, what: 'video task' });
    await pressSpaceOnBody();

    const done = await waitFor(async () => {
      const all = await tasks(driver);
      return all.length === 2 && all.every((task) => task.status === 'completed') ? all : null;
    }, { ...SLOW, what: 'both nodes completed' });
    await waitFor(async () => (await toastsSeen()).includes('success: 工作流执行完成成功执行 2 个节点'), { what: 'success toast' });
    assert.ok(!(await toastTexts()).some((text) => text.startsWith('loading')), 'the progress toast leaves when the run ends');
    await waitFor(async () => (await toastTexts()).length === 0, { what: 'success toast gone after 3 s' });

    // Link order: the video was submitted after the image had its result.
    const submissions = fakes.requests({ service: 'ark', method: 'POST' });
    assert.deepEqual(submissions.map((request) => request.path), ['/api/v3/images/generations', '/api/v3/contents/generations/tasks']);
    const image = done.find((task) => task.type === 'image');
    assert.ok(Date.parse(videoStarted.createdAt) >= Date.parse(image.completedAt), 'the video started after the image ended');
    assert.equal(submissions[0].json.prompt, 'a lighthouse at dusk');
    assert.equal(submissions[0].json.model, ENDPOINT);
    assert.deepEqual(submissions[1].json.content[0], { type: 'text', text: 'a lighthouse at dusk' });

    const imageCopy = (await nodeData(driver, ids.image)).task;
    assert.deepEqual(imageCopy.resultUrls, [image.resultUrl]);
    assert.equal((await nodeData(driver, ids.video)).task.status, 'completed');
    await waitFor(async () => (await driver.findElements(By.css(`${nodeCss(ids.image)} img[alt="生成结果"]`))).length === 1, { what: 'image on the node' });
    await closeViewers();
  });

  test('the workflow manager saves, keeps across a restart, loads, exports without a key and deletes', SLOW, async () => {
    const manager = () => driver.findElements(By.css('[role="dialog"][aria-label="工作流管理"]'));
    const rows = () => driver.executeScript("return [...document.querySelectorAll('[data-workflow]')].map((row) => row.dataset.workflow)");
    const openManager = async () => {
      await driver.executeScript('document.activeElement && document.activeElement.blur()');
      await driver.actions().keyDown(Key.CONTROL).sendKeys('s').keyUp(Key.CONTROL).perform();
      await waitFor(async () => (await manager()).length === 1, { what: 'workflow manager' });
    };

    await openManager();
    const name = await driver.findElement(By.css('input[placeholder="输入工作流名称..."]'));
    await name.sendKeys('  三节点  ', Key.ENTER);
    await waitFor(async () => (await rows()).includes('三节点'), { what: 'saved row' });
    assert.equal(await name.getAttribute('value'), '');
    await driver.findElement(By.xpath('//*[normalize-space()="工作流列表 (1)"]'));

    await driver.findElement(By.xpath('//button[normalize-space()="导出"]')).click();
    const downloads = join(desktop.home, 'Downloads');
    const file = await waitFor(() => (existsSync(downloads) ? readdirSync(downloads).find((entry) => /^workflow-\d+\.json$/.test(entry)) : null), {
      what: 'exported file',
    });
    const text = await waitFor(() => {
      const content = readFileSync(join(downloads, file), 'utf8');
      return content.endsWith('}') && content;
    }, { what: 'complete file' });
    const exported = JSON.parse(text);
    assert.equal(exported.version, '1.0');
    assert.deepEqual(exported.nodes.map((node) => node.id).sort(), Object.values(ids).sort());
    assert.equal(exported.edges.length, 3);
    assert.ok(!text.includes(fakes.credentials.ark.apiKey), 'no key in the exported file');
    await driver.findElement(By.css('button[aria-label="关闭工作流管理"]')).click();
    await waitFor(async () => (await manager()).length === 0, { what: 'manager closed' });

    // Change the canvas, restart, and load the saved graph back.
    await driver.findElement(By.css(nodeCss(ids.video))).click();
    await driver.actions().sendKeys(Key.DELETE).perform();
    await waitFor(async () => (await canvas(driver)).nodes.length === 2, { what: 'node deleted' });
    await desktop.stop();
    await start();
    await openManager();
    assert.deepEqual(await rows(), ['三节点']);
    await driver.findElement(By.css('[data-workflow="三节点"] button')).click();
    await waitFor(async () => (await manager()).length === 0, { what: 'closed on load' });
    await waitFor(async () => (await canvas(driver)).nodes.length === 3, { what: 'loaded graph' });
    assert.equal((await canvas(driver)).edges.length, 3);
    await closeViewers();
    const layout = JSON.parse(await driver.executeScript("return localStorage.getItem('layout-manager')"));
    assert.deepEqual(layout.panels.find(([id]) => id === 'workflowManager'), ['workflowManager', { isOpen: false, width: 300, height: 200, x: 100, y: 100 }]);

    await openManager();
    const row = await driver.findElement(By.css('[data-workflow="三节点"]'));
    await driver.actions({ async: true }).move({ origin: row }).perform();
    const remove = await driver.findElement(By.css('button[aria-label="删除 三节点"]'));
    await remove.click();
    await answerNativeQuestion('alt+n');
    assert.deepEqual(await rows(), ['三节点']);
    await driver.actions({ async: true }).move({ origin: row }).perform();
    await remove.click();
    await answerNativeQuestion('alt+y');
    await waitFor(async () => (await rows()).length === 0, { what: 'row deleted' });
    await driver.findElement(By.xpath('//*[normalize-space()="还没有保存的工作流"]'));
    assert.equal(await driver.executeScript("return localStorage.getItem('saved_workflows')"), '{}');
    assert.equal((await canvas(driver)).nodes.length, 3, 'deleting loads nothing');
  });
});
