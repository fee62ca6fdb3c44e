// The other image and video services in the real program, against their local fakes.
// Keys and the fakes' addresses are saved through the settings; the providers the model
// menus offer (MiniMax, Kling, Jimeng, Adobe Firefly, Stability AI) run from their nodes, the others
// through the generation entry points inside the page.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { startFakes } from '../fakes/index.mjs';
import { canvasGestures, nodeCss } from './canvasGestures.mjs';
import { generationGestures } from './generationGestures.mjs';
import { buildProbe, consoleCapture } from './probes.mjs';

const root = resolve(import.meta.dirname, '../..');
const testProgram = process.env.LUMEN_TEST_PROGRAM ?? join(root, 'build-test/lumenweave-studio');
process.env.LUMEN_PROGRAM = testProgram;
const { Desktop, storedCanvas: canvas, storedNodeData: nodeData, waitFor } = await import('./harness.mjs');
const { By } = createRequire(join(root, 'ui/package.json'))('selenium-webdriver');

const SLOW = { timeout: 90000 };

describe('the other service clients in the program', { skip: !existsSync(testProgram) && `no test build at ${testProgram}` }, () => {
  const desktop = new Desktop({ windowWidth: 1720 });
  let fakes;
  let driver;
  const { addNode, moveNode, link } = canvasGestures(() => driver, canvas);
  const { openKeySettings, closeSettings, saveProvider, chooseModel, runNode, queueError, closeViewers: closeViewer } = generationGestures(() => driver);
  let promptId;
  let imageId;
  let videoId;
  // Jimeng's one key field holds its pair as AK:SK.
  const jimengKey = () => `${fakes.credentials.jimeng.ak}:${fakes.credentials.jimeng.sk}`;

  before(async () => {
    fakes = await startFakes();
    // Jimeng's requests are signed in the host, which holds the visual API's address; Firefly's tokens come
    // from Adobe's identity service, which has no card of its own.
    driver = await desktop.start({
      LUMEN_VOLC_VISUAL_BASE_URL: fakes.bases.jimeng,
      LUMEN_SERVICE_BASES: JSON.stringify({ fireflyIms: fakes.bases.fireflyIms }),
    });
    await driver.executeScript(consoleCapture);
  });
  after(async () => {
    await desktop.dispose();
    await fakes?.close();
  });

  test('keys and the fakes\' addresses are saved through the settings', SLOW, async () => {
    await openKeySettings();
    await saveProvider('minimax', { 'API Key (Bearer Token)': fakes.credentials.minimax.apiKey }, fakes.bases.minimax);
    await saveProvider('kling', { 'ACCESS KEY': fakes.credentials.kling.accessKey, 'SECRET KEY': fakes.credentials.kling.secretKey }, fakes.bases.kling);
    await saveProvider('jimeng', { 'AK:SK': jimengKey() });
    const { clientId, clientSecret } = fakes.credentials.firefly;
    await saveProvider('adobeFirefly', { 'Client ID': clientId, 'Client Secret': clientSecret }, fakes.bases.firefly);
    await closeSettings();

    promptId = await addNode('input', 'prompt');
    await moveNode(promptId, '提示词节点', -450, -250);
    const area = await driver.findElement(By.css(`${nodeCss(promptId)} textarea[placeholder="输入提示词..."]`));
    await area.sendKeys('a harbour at night');
    await waitFor(async () => (await nodeData(driver, promptId))?.prompt === 'a harbour at night', { what: 'prompt' });
    imageId = await addNode('generation', 'imageGen');
    await link(promptId, imageId, 'prompt');
  });

  test('a MiniMax image arrives at once on the node, the task and the queue', SLOW, async () => {
    fakes.reset();
    await chooseModel(imageId, 'minimax-image-01');
    const task = await runNode(imageId);
    assert.equal(task.status, 'completed', task.error);
    assert.match(task.resultUrl, /^http:\/\/127\.0\.0\.1:\d+\/media\/image\.png$/);
    await waitFor(async () => (await driver.findElements(By.css(`${nodeCss(imageId)} img[alt="生成结果"]`))).length === 1, { what: 'image on node' });
    assert.equal((await nodeData(driver, imageId)).imageUrl, task.resultUrl);
    const card = await driver.findElement(By.css(`[data-task-id="${task.id}"]`));
    assert.equal(await card.getAttribute('data-status'), 'completed');
    const [submission] = fakes.requests({ service: 'minimax', method: 'POST' });
    assert.equal(submission.path, '/v1/image_generation');
    assert.equal(submission.headers.authorization, `Bearer ${fakes.credentials.minimax.apiKey}`);
    assert.deepEqual(submission.json, { model: 'image-01', prompt: 'a harbour at night', aspect_ratio: '1:1', response_format: 'url' });
    await closeViewer();
  });

  test('a MiniMax refusal shows the service text on the node, the task and the queue', SLOW, async () => {
    fakes.reset();
    fakes.script({ service: 'minimax', method: 'POST', path: '/v1/image_generation', status: 200,
      body: { base_resp: { status_code: 1008, status_msg: 'insufficient balance' } } });
    const task = await runNode(imageId);
    assert.deepEqual([task.status, task.error], ['failed', 'insufficient balance']);
    assert.equal((await nodeData(driver, imageId)).task.error, 'insufficient balance');
    assert.equal(await queueError(task.id), 'insufficient balance');
    await closeViewer();
  });

  test('a Kling image is submitted with its own token and followed at its own address to the picture', SLOW, async () => {
    fakes.reset();
    await chooseModel(imageId, 'kling-v1');
    const task = await runNode(imageId);
    assert.equal(task.status, 'completed', task.error);
    assert.match(task.resultUrl, /\/media\/image\.png$/);
    const [submission] = fakes.requests({ service: 'kling', method: 'POST' });
    assert.equal(submission.path, '/v1/images/generations');
    assert.match(submission.headers.authorization, /^Bearer eyJ[\w-]+\.[\w-]+\.[\w-]+$/);
    assert.deepEqual(submission.json, { model_name: 'kling-v1', prompt: 'a harbour at night', aspect_ratio: '1:1' });
    const reads = fakes.requests({ service: 'kling', method: 'GET' });
    assert.ok(reads.length >= 1 && reads.every((r) => /^\/v1\/images\/generations\/kling-/.test(r.path)), 'read where it was made');
    await closeViewer();
  });

  test('an Adobe Firefly image is asked with a token bought by the card\'s client id and secret, and followed to the picture', SLOW, async () => {
    fakes.reset();
    await chooseModel(imageId, 'adobe-firefly-3');
    const task = await runNode(imageId);
    assert.equal(task.status, 'completed', task.error);
    assert.match(task.resultUrl, /^http:\/\/127\.0\.0\.1:\d+\/media\/image\.png$/);
    await waitFor(async () => (await driver.findElements(By.css(`${nodeCss(imageId)} img[alt="生成结果"]`))).length === 1, { what: 'image on node' });
    const [token] = fakes.requests({ service: 'fireflyIms' });
    assert.equal(token.path, '/ims/token/v3');
    assert.equal(new URLSearchParams(token.body).get('client_id'), fakes.credentials.firefly.clientId);
    const calls = fakes.requests({ service: 'firefly' });
    assert.deepEqual(calls.map((r) => r.path.replace(/urn:ff:jobs:[^/]+$/, ':job')), ['/v3/images/generate-async', ...Array(calls.length - 1).fill('/v3/status/:job')]);
    assert.deepEqual(calls[0].json, { prompt: 'a harbour at night', numVariations: 1, size: { width: 2048, height: 2048 }, contentClass: 'photo' });
    for (const call of calls) {
      assert.equal(call.auth, 'ims-bearer');
      assert.ok(!JSON.stringify(call.headerValues).includes(fakes.credentials.firefly.clientSecret), 'the secret left for the API');
    }
    await closeViewer();
  });

  test('a Jimeng video is followed through its status reads and plays on the node', SLOW, async () => {
    fakes.reset();
    videoId = await addNode('generation', 'videoGen');
    await moveNode(videoId, '视频生成', -450, 150);
    await link(promptId, videoId, 'prompt');
    await chooseModel(videoId, 'jimeng_ti2v_v30_pro');
    const task = await runNode(videoId);
    assert.equal(task.status, 'completed', task.error);
    assert.match(task.resultUrl, /\/media\/clip\.mp4$/);
    await waitFor(async () => (await driver.findElements(By.css(`${nodeCss(videoId)} video[data-testid="node-video"]`))).length === 1, { what: 'video on node' });
    const [submission, ...reads] = fakes.requests({ service: 'jimeng', method: 'POST' });
    assert.equal(submission.query.Action, 'CVSync2AsyncSubmitTask');
    // Signed in the host with the pair; the pair itself goes to no service.
    assert.equal(submission.auth, 'signed');
    assert.ok(submission.headers.authorization.startsWith(`HMAC-SHA256 Credential=${fakes.credentials.jimeng.ak}/`));
    assert.ok(!JSON.stringify(fakes.requests()).includes(fakes.credentials.jimeng.sk));
    // The toolbar's video node holds its duration as the text "5": five seconds are 121 frames.
    assert.deepEqual({ ...submission.json, aspect_ratio: undefined }, { req_key: 'jimeng_ti2v_v30_pro', prompt: 'a harbour at night', frames: 121, aspect_ratio: undefined });
    assert.equal(reads.length, 3);
    assert.ok(reads.every((r) => r.query.Action === 'CVSync2AsyncGetResult' && r.json.req_key === 'jimeng_ti2v_v30_pro'));
    await closeViewer();
  });

  test('a MiniMax video is followed through its status reads and its file record, and plays on the node', SLOW, async () => {
    fakes.reset();
    await chooseModel(videoId, 'minimax-video');
    const task = await runNode(videoId);
    assert.equal(task.status, 'completed', task.error);
    assert.match(task.resultUrl, /\/media\/clip\.mp4$/);
    const [submission] = fakes.requests({ service: 'minimax', method: 'POST' });
    assert.equal(submission.path, '/v1/video_generation');
    assert.deepEqual(submission.json, { model: 'MiniMax-Hailuo-02', prompt: 'a harbour at night', duration: 6 });
    const reads = fakes.requests({ service: 'minimax', method: 'GET' }).map((r) => r.path);
    assert.deepEqual(reads, ['/v1/query/video_generation', '/v1/query/video_generation', '/v1/query/video_generation', '/v1/files/retrieve']);
    await closeViewer();
  });

  test('a Stability key saved on its card offers its models in the image node at once, and its picture arrives on the node', SLOW, async () => {
    fakes.reset();
    const option = () => driver.executeScript(
      `const menu = document.querySelector(arguments[0] + ' [data-testid="model-menu"]');
       menu.focus();
       const entry = menu.querySelector('option[value="stable-image-core"]');
       return entry ? { disabled: entry.disabled, label: entry.textContent } : null;`,
      nodeCss(imageId),
    );
    assert.deepEqual(await waitFor(option, { what: 'Stability entry' }), { disabled: true, label: 'Stable Image Core (未配置)' });
    await openKeySettings();
    await saveProvider('stabilityAI', { 'API Key': fakes.credentials.stability.apiKey }, fakes.bases.stability);
    await closeSettings();
    await waitFor(async () => (await option())?.disabled === false, { what: 'Stability model offered' });
    assert.equal((await option()).label, 'Stable Image Core');

    await chooseModel(imageId, 'stable-image-core');
    const task = await runNode(imageId);
    assert.equal(task.status, 'completed', task.error);
    assert.match(task.resultUrl, /^data:image\/png;base64,iVBOR/);
    await waitFor(async () => (await driver.findElements(By.css(`${nodeCss(imageId)} img[alt="生成结果"]`))).length === 1, { what: 'image on node' });
    const [submission] = fakes.requests({ service: 'stability', method: 'POST' });
    assert.equal(submission.path, '/v2beta/stable-image/generate/core');
    assert.equal(submission.headers.authorization, `Bearer ${fakes.credentials.stability.apiKey}`);
    assert.equal(submission.headers.origin, undefined);
    assert.deepEqual(submission.form, { prompt: 'a harbour at night', output_format: 'png', aspect_ratio: '1:1' });
    await closeViewer();
  });

  test('no key or pair text reaches the page console', async () => {
    const lines = (await driver.executeScript('return window.__consoleLines')).join('\n');
    assert.ok(lines.includes('[getGenerator]'));
    for (const secret of [fakes.credentials.minimax.apiKey, fakes.credentials.kling.secretKey, fakes.credentials.jimeng.sk, fakes.credentials.firefly.clientSecret,
      fakes.credentials.stability.apiKey]) {
      assert.ok(!lines.includes(secret), 'a key in the console');
    }
  });

  describe('providers the menus never offer, through the entry points', () => {
    const run = (kind, params, apiKeys) => driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       window.__generationProbe.run(arguments[0], arguments[1], arguments[2]).then(done, (e) => done({ thrown: String(e) }));`,
      kind, params, apiKeys,
    );
    const keys = (id, service) => {
      const { apiKey, clientId, clientSecret } = fakes.credentials[service];
      const customBaseUrl = fakes.bases[service === 'openai' ? 'openaiImages' : service];
      // Firefly's card holds its client id and secret as the key pair.
      return { [id]: clientId ? { accessKey: clientId, secretKey: clientSecret, customBaseUrl } : { apiKey, customBaseUrl } };
    };

    before(async () => {
      await driver.executeScript(await buildProbe('generationProbe'));
    });

    const rows = [
      { name: 'a Luma video, pending then completed', kind: 'video', provider: 'lumaAI', id: 'luma_ai', service: 'luma', media: 'clip.mp4', reads: 3 },
      { name: 'a Leonardo image, followed', kind: 'image', provider: 'leonardoAI', id: 'leonardo_ai', service: 'leonardo', media: 'image.png', reads: 2 },
      { name: 'a Leonardo video, followed to its clip', kind: 'video', provider: 'leonardoAI', id: 'leonardo_ai', service: 'leonardo', media: 'clip.mp4', reads: 2 },
      { name: 'an Adobe Firefly video, followed', kind: 'video', provider: 'adobeFirefly', id: 'adobe_firefly', service: 'firefly', media: 'clip.mp4', reads: 3,
        credential: (r) => r.auth === 'ims-bearer' },
    ];
    for (const row of rows) {
      test(row.name, SLOW, async () => {
        fakes.reset();
        const { result, progress, thrown } = await run(row.kind, { modelProvider: row.provider, prompt: 'a quiet lake', aspectRatio: '16:9' }, keys(row.id, row.service));
        assert.equal(thrown, undefined);
        assert.equal(result.status, 'completed', JSON.stringify(result));
        if (row.media) assert.match(result.resultUrl, new RegExp(`^http://127\\.0\\.0\\.1:\\d+/media/${row.media.replace('.', '\\.')}$`));
        else assert.match(result.resultUrl, /^data:image\/png;base64,iVBOR/);
        const accepted = fakes.requests({ service: row.service }).filter((r) => [200, 201, 202].includes(r.status));
        const credential = row.credential ?? ((r) => r.headers.authorization === `Bearer ${fakes.credentials[row.service].apiKey}`);
        assert.ok(accepted.length > 0 && accepted.every(credential));
        assert.equal(accepted.filter((r) => r.method === 'GET').length, row.reads);
        if (row.reads) assert.equal(progress.at(-1), 100);
      });
    }

    test('services with no API to call end with the reason and send nothing', SLOW, async () => {
      fakes.reset();
      const reasons = [];
      for (const [provider, id] of [['pikaLabs', 'pika_labs'], ['haiperAI', 'haiper_ai'], ['openaiSora', 'openai_sora']]) {
        const { result, thrown } = await run('video', { modelProvider: provider, prompt: 'p' }, { [id]: { apiKey: 'a-key', customBaseUrl: fakes.bases.luma } });
        assert.equal(thrown, undefined);
        assert.equal(result.status, 'failed');
        reasons.push(result.error);
      }
      assert.match(reasons[0], /^Pika 没有自己的公开 API/);
      assert.match(reasons[1], /^Haiper 已于 2025 年关闭/);
      assert.match(reasons[2], /^OpenAI 已于 2026-09-24 关闭 Sora 视频 API/);
      assert.deepEqual(fakes.requests(), []);
    });
  });
});
