// The road of one generation in the real program, against the local fake ARK service:
// a new user enters a key, links a prompt to an image node and runs it; the same for
// a Seedance video; a failing service; refused runs; a run cut short by closing the program.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { startFakes } from '../fakes/index.mjs';
import { canvasGestures, nodeCss } from './canvasGestures.mjs';
import { ARK_ENDPOINT as ENDPOINT, generationGestures } from './generationGestures.mjs';
import { consoleCapture } from './probes.mjs';
import { findWindows, pressKeys } from './x11.mjs';

const root = resolve(import.meta.dirname, '../..');
const testProgram = process.env.LUMEN_TEST_PROGRAM ?? join(root, 'build-test/lumenweave-studio');
process.env.LUMEN_PROGRAM = testProgram;
const { Desktop, storedCanvas: canvas, storedNodeData: nodeData, storedState, storedTasks: tasks, waitFor } = await import('./harness.mjs');
const { By } = createRequire(join(root, 'ui/package.json'))('selenium-webdriver');

const SLOW = { timeout: 60000 };

describe('the road of one generation', { skip: !existsSync(testProgram) && `no test build at ${testProgram}` }, () => {
  const desktop = new Desktop({ windowWidth: 1720 });
  let fakes;
  let driver;
  const { addNode, moveNode, link } = canvasGestures(() => driver, canvas);
  const { saveDoubaoKey } = generationGestures(() => driver);
  let promptId;
  let imageId;

  async function start() {
    driver = await desktop.start({ LUMEN_ARK_BASE_URL: fakes.bases.ark });
    await driver.executeScript(consoleCapture);
  }

  before(async () => {
    fakes = await startFakes();
    await start();
  });
  after(async () => {
    await desktop.dispose();
    await fakes?.close();
  });

  async function typePrompt(text) {
    const area = await driver.findElement(By.css(`${nodeCss(promptId)} textarea[placeholder="输入提示词..."]`));
    await area.clear();
    if (text) await area.sendKeys(text);
    await waitFor(async () => ((await nodeData(driver, promptId))?.prompt ?? '') === text, { what: 'typed prompt' });
  }

  /** A native notice opens; its text was logged by the refusal; it is closed with Return. */
  async function closeNotice(text) {
    const [main] = await findWindows(desktop.display, 'Lumenweave Studio');
    const notice = await waitFor(async () => (await findWindows(desktop.display, 'Lumenweave Studio')).find((id) => id !== main), {
      what: 'native notice',
    });
    const lines = await driver.executeScript('return window.__consoleLines');
    assert.ok(lines.some((line) => line.includes(text)), `notice "${text}"`);
    await pressKeys(desktop.display, notice, 'Return');
    await waitFor(async () => !(await findWindows(desktop.display, 'Lumenweave Studio')).includes(notice), { what: 'notice closed' });
  }

  /** Escape closes the result viewer. */
  async function closeViewer() {
    await driver.actions().sendKeys('\uE00C').perform();
    await waitFor(async () => (await driver.findElements(By.css('[data-testid="viewer-status"]'))).length === 0, { what: 'viewer closed' });
  }

  const runButton = (id) => driver.findElement(By.css(`${nodeCss(id)} [data-testid="run-button"]`));
  const askRun = (id) => driver.executeScript("window.dispatchEvent(new CustomEvent('execute-node', { detail: { nodeId: arguments[0] } }))", id);

  test('an empty prompt and a missing key are refused with their notices and make no task', SLOW, async () => {
    // Left of the queue panel: the prompt top left, the image node where the toolbar puts it.
    promptId = await addNode('input', 'prompt');
    await moveNode(promptId, '提示词节点', -450, -250);
    imageId = await addNode('generation', 'imageGen');
    await link(promptId, imageId, 'prompt');
    const button = await runButton(imageId);
    assert.equal(await button.getText(), '请先配置API Key');
    assert.equal(await button.isEnabled(), false);

    await askRun(imageId);
    await closeNotice('节点需要提示词才能生成！请连接提示词节点或在节点中输入提示词。');
    await typePrompt('a lighthouse at dusk');
    await askRun(imageId);
    await closeNotice('请先在API控制器节点中配置API密钥！');
    assert.deepEqual(await tasks(driver), []);
    assert.equal((await nodeData(driver, imageId)).task, undefined);
    assert.equal(fakes.requests({ service: 'ark' }).length, 0);
  });

  test('a new user enters a key and gets an image on the node, in the viewer, the queue and the file records', SLOW, async () => {
    await saveDoubaoKey(fakes.credentials.ark.apiKey);

    fakes.reset();
    // ARK answers an image at once; a slow answer lets the node show its run.
    fakes.script({ service: 'ark', method: 'POST', path: '/api/v3/images/generations', delayMs: 1500 });
    const quality = await driver.findElement(By.css(`${nodeCss(imageId)} [data-testid="quality-menu"]`));
    await quality.sendKeys('超清');
    await waitFor(async () => (await nodeData(driver, imageId)).params?.quality === 'ultra', { what: 'quality stored' });
    const button = await runButton(imageId);
    await waitFor(() => button.isEnabled(), { what: 'run button enabled' });
    assert.equal(await button.getText(), '开始生成');
    await button.click();

    await waitFor(async () => (await button.getText()).startsWith('生成中'), { ...SLOW, what: 'the run on the node' });
    await waitFor(async () => (await driver.findElements(By.css(`${nodeCss(imageId)} img[alt="生成结果"]`))).length === 1, {
      ...SLOW,
      what: 'image on the node',
    });
    const resultUrl = await driver.findElement(By.css(`${nodeCss(imageId)} img[alt="生成结果"]`)).getAttribute('src');
    assert.match(resultUrl, /^http:\/\/127\.0\.0\.1:\d+\/media\//);
    assert.equal(await driver.findElement(By.css('[data-testid="viewer-image"]')).getAttribute('src'), resultUrl);
    assert.equal(await button.getText(), '开始生成');

    const [task] = await tasks(driver);
    assert.equal(task.status, 'completed');
    assert.equal(task.resultUrl, resultUrl);
    const card = await driver.findElement(By.css(`[data-task-id="${task.id}"]`));
    assert.equal(await card.getAttribute('data-status'), 'completed');
    assert.equal(await card.findElement(By.css('img[alt="生成结果"]')).getAttribute('src'), resultUrl);
    // A busy machine may still be decoding the preview; wait for it rather than read it once.
    const preview = await card.findElement(By.css('img'));
    await waitFor(() => driver.executeScript('const img = arguments[0]; return img.complete && img.naturalWidth > 0;', preview), {
      what: 'the queue preview shows the picture',
    });
    assert.equal((await nodeData(driver, imageId)).imageUrl, resultUrl);

    const { files } = await storedState(driver, 'lumen-weave-files');
    assert.equal(files.length, 1);
    assert.match(files[0].name, /^image_\d+\.png$/);
    assert.equal(files[0].url, resultUrl);

    const submissions = fakes.requests({ service: 'ark', method: 'POST' });
    assert.equal(submissions.length, 1);
    assert.equal(submissions[0].path, '/api/v3/images/generations');
    assert.equal(submissions[0].auth, 'bearer');
    // The published fields: lowercase, a size of the model's range; ARK has no quality setting.
    assert.deepEqual(
      { model: submissions[0].json.model, prompt: submissions[0].json.prompt, size: submissions[0].json.size, quality: submissions[0].json.quality },
      { model: ENDPOINT, prompt: 'a lighthouse at dusk', size: '2048x2048', quality: undefined },
    );
    await closeViewer();
    const lines = (await driver.executeScript('return window.__consoleLines')).join('\n');
    assert.ok(!lines.includes(fakes.credentials.ark.apiKey), 'no key in the console');
  });

  test('a service failure shows its text on the task and the queue, and the node can run again', SLOW, async () => {
    fakes.reset();
    const refusal = { error: { code: 'InputTextSensitiveContentDetected', message: '内容审核未通过', type: 'BadRequest' } };
    fakes.script({ service: 'ark', method: 'POST', path: '/api/v3/images/generations', status: 400, body: refusal });
    const button = await runButton(imageId);
    await button.click();
    const failed = await waitFor(async () => (await tasks(driver)).find((t) => t.status === 'failed'), { ...SLOW, what: 'failed task' });
    assert.match(failed.error, /内容审核未通过/);
    assert.equal((await nodeData(driver, imageId)).task.error, failed.error);
    const box = await driver.findElement(By.css(`[data-task-id="${failed.id}"] [data-testid="queue-error"]`));
    assert.equal(await box.getText(), failed.error);
    await waitFor(async () => (await button.getText()) === '开始生成', { what: 'button back' });
    assert.equal((await storedState(driver, 'lumen-weave-files')).files.length, 1, 'no file record for a failure');
    const viewerStatus = await driver.findElement(By.css('[data-testid="viewer-status"]')).getText();
    assert.equal(viewerStatus, '生成失败');
    await closeViewer();
  });

  test('a Seedance 2.0 video chosen in the node\'s menu is followed to its end and plays in the node', SLOW, async () => {
    fakes.reset();
    fakes.taskPlan('ark', [{ status: 'running', progress: 50 }, 'succeeded'], 'video');
    const videoId = await addNode('generation', 'videoGen');
    await moveNode(videoId, '视频生成', -450, 150);
    await link(promptId, videoId, 'prompt');
    await driver.findElement(By.css(`${nodeCss(videoId)} [data-testid="model-menu"]`)).sendKeys('豆包 Seedance 2.0');
    await waitFor(async () => (await nodeData(driver, videoId)).params?.modelId === 'doubao-seedance-2-0-260128', { what: 'model chosen' });
    const button = await runButton(videoId);
    await waitFor(() => button.isEnabled(), { what: 'video run button' });
    await button.click();
    await waitFor(async () => /^生成中 \d+%$/.test(await button.getText()), { what: 'video progress' });
    const player = await waitFor(async () => (await driver.findElements(By.css(`${nodeCss(videoId)} video[data-testid="node-video"]`)))[0], {
      ...SLOW,
      what: 'video on the node',
    });
    await waitFor(
      () => driver.executeScript('const v = arguments[0]; return v.readyState >= 2 && v.videoWidth > 0 && !v.error;', player),
      { ...SLOW, what: 'decoded video frames' },
    );
    const [task] = (await tasks(driver)).filter((t) => t.type === 'video');
    assert.equal(task.status, 'completed');
    const { files } = await storedState(driver, 'lumen-weave-files');
    assert.match(files[0].name, /^video_\d+\.mp4$/);
    const [submission] = fakes.requests({ service: 'ark', method: 'POST' });
    assert.equal(submission.json.model, 'doubao-seedance-2-0-260128');
    const reads = fakes.requests({ service: 'ark', method: 'GET' });
    assert.ok(reads.length >= 2, 'read while running, then at its end');
    assert.ok(reads.every((r) => r.path === `/api/v3/contents/generations/tasks/${reads[0].path.split('/').pop()}`));
    assert.deepEqual(submission.json.content[0], { type: 'text', text: 'a lighthouse at dusk' });
    await closeViewer();
  });

  test('a run cut short by closing the program comes back failed with "任务已中断" and can run again', SLOW, async () => {
    fakes.reset();
    fakes.script({ service: 'ark', method: 'POST', path: '/api/v3/images/generations', stall: true });
    await (await runButton(imageId)).click();
    const running = await waitFor(async () => (await tasks(driver)).find((t) => t.status === 'processing'), { what: 'running task' });
    await desktop.stop();
    await start();

    const task = await waitFor(async () => (await tasks(driver)).find((t) => t.id === running.id), { what: 'task after restart' });
    assert.deepEqual([task.status, task.error], ['failed', '任务已中断']);
    const onNode = (await nodeData(driver, imageId)).task;
    assert.deepEqual([onNode.status, onNode.error], ['failed', '任务已中断']);
    const card = await driver.findElement(By.css(`[data-task-id="${task.id}"]`));
    assert.equal(await card.getAttribute('data-status'), 'failed');
    assert.equal(await card.findElement(By.css('[data-testid="queue-error"]')).getText(), '任务已中断');
    const button = await runButton(imageId);
    assert.equal(await button.getText(), '开始生成');
    assert.equal(await button.isEnabled(), true);
  });
});
