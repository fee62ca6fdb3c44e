// Every request to an outside AI service leaves the real program through the host. The fakes answer
// no CORS, as the real services do, so a request sent from the page would never arrive. For each
// client family one flow: its request arrives with its credential and without the page's Origin,
// no preflight is ever sent, and the result reaches the node (or, for the services no node
// offers, the generation entry point the nodes use).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { startFakes } from '../fakes/index.mjs';
import { canvasGestures, nodeCss, viewSettled } from './canvasGestures.mjs';
import { generationGestures } from './generationGestures.mjs';
import { buildProbe, consoleCapture } from './probes.mjs';

const root = resolve(import.meta.dirname, '../..');
const testProgram = process.env.LUMEN_TEST_PROGRAM ?? join(root, 'build-test/lumenweave-studio');
process.env.LUMEN_PROGRAM = testProgram;
const { Desktop, storedCanvas: canvas, storedNodeData, waitFor } = await import('./harness.mjs');
const { By } = createRequire(join(root, 'ui/package.json'))('selenium-webdriver');

const ENDPOINT = 'ep-20250101000000-abcde';
const PROMPT = 'a harbour at night';
const SLOW = { timeout: 90000 };
const MEDIA_URL = (name) => new RegExp(`^http://127\\.0\\.0\\.1:\\d+/media/${name.replace('.', '\\.')}$`);

describe('every service request leaves through the host', { skip: !existsSync(testProgram) && `no test build at ${testProgram}` }, () => {
  const desktop = new Desktop({ windowWidth: 1720 });
  let fakes;
  let driver;
  let promptId;
  const { addNode, moveNode, link } = canvasGestures(() => driver, canvas);
  const { clickShown, openKeySettings, closeSettings, saveProvider, chooseModel, runNode, closeViewers } = generationGestures(() => driver);
  const nodeData = (id) => storedNodeData(driver, id);

  before(async () => {
    fakes = await startFakes();
    const serviceBases = { minimaxSpeech: fakes.bases.minimaxSpeech, fireflyIms: fakes.bases.fireflyIms };
    driver = await desktop.start({
      LUMEN_ARK_BASE_URL: fakes.bases.ark,
      LUMEN_VOLC_VISUAL_BASE_URL: fakes.bases.jimeng,
      LUMEN_SERVICE_BASES: JSON.stringify(serviceBases),
    });
    await driver.executeScript(`${consoleCapture}\n${await buildProbe('generationProbe')}`);

    const { credentials: keys, bases } = fakes;
    await openKeySettings();
    await saveProvider('doubao', { 'API Key (Bearer Token)': keys.ark.apiKey, 'ARK 图片接入点': ENDPOINT });
    await saveProvider('seedream', { 'API Key (Bearer Token)': keys.ark.apiKey });
    await saveProvider('minimax', { 'API Key (Bearer Token)': keys.minimax.apiKey }, bases.minimax);
    await saveProvider('kling', { 'ACCESS KEY': keys.kling.accessKey, 'SECRET KEY': keys.kling.secretKey }, bases.kling);
    await saveProvider('jimeng', { 'AK:SK': `${keys.jimeng.ak}:${keys.jimeng.sk}` });
    await saveProvider('stabilityAI', { 'API Key': keys.stability.apiKey }, bases.stability);
    await saveProvider('ideogram', { 'API Key': keys.ideogram.apiKey }, bases.ideogram);
    await saveProvider('recraftAI', { 'API Key': keys.recraft.apiKey }, bases.recraft);
    await saveProvider('openaiSora', { 'API Key (Bearer Token)': keys.openai.apiKey }, bases.openaiImages);
    await closeSettings();

    promptId = await addNode('input', 'prompt');
    await moveNode(promptId, '提示词节点', -450, -250);
    await driver.findElement(By.css(`${nodeCss(promptId)} textarea[placeholder="输入提示词..."]`)).sendKeys(PROMPT);
    await waitFor(async () => (await nodeData(promptId))?.prompt === PROMPT, { what: 'prompt' });
  });
  after(async () => {
    await desktop.dispose();
    await fakes?.close();
  });

  // The canvas holds the prompt and one node of the kind the current row runs.
  let shown = null;
  async function nodeOf(type) {
    if (shown?.type === type) return shown.id;
    if (shown) {
      await driver.actions().contextClick(await driver.findElement(By.css(nodeCss(shown.id)))).perform();
      await clickShown(By.xpath('//*[@data-testid="canvas-context-menu"]//button[normalize-space()="删除节点"]'));
      await waitFor(async () => (await canvas(driver)).nodes.length === 1, { what: 'node removed' });
    }
    const id = type === 'audioGen' ? await addFromLibrary('audioGen') : await addNode('generation', type);
    shown = { type, id };
    // The tall Seedream node goes up, so that all of it, its run button too, is inside the window;
    // the library drops the speech node onto the prompt, so it moves to the prompt's right.
    if (type === 'seedream') await moveNode(id, '生成模式', 0, -340);
    if (type === 'audioGen') await moveNode(id, '音频生成', 600, 0);
    // A link drawn before the new node is measured and the view stands still misses its handle.
    await waitFor(() => driver.executeScript('return getComputedStyle(document.querySelector(arguments[0])).visibility === "visible"', nodeCss(id)),
      { what: 'new node measured' });
    await viewSettled(driver);
    await link(promptId, id, type === 'audioGen' ? 'text' : 'prompt');
    return id;
  }

  async function addFromLibrary(type) {
    const before = (await canvas(driver)).nodes.length;
    await clickShown(By.css(`[data-testid="node-library-sidebar"] [data-testid="library-entry-${type}"] button`));
    const nodes = await waitFor(async () => {
      const now = (await canvas(driver)).nodes;
      return now.length > before ? now : null;
    }, { what: `${type} node` });
    const { id } = nodes.at(-1);
    await waitFor(async () => (await driver.findElements(By.css(nodeCss(id)))).length === 1, { what: `${type} view` });
    return id;
  }

  // How each family's run is started; each answers what its result check reads.
  const run = {
    node: (type, model) => async () => {
      const id = await nodeOf(type);
      if (model) await chooseModel(id, model);
      return { id, task: await runNode(id) };
    },
    seedream: () => async () => {
      const id = await nodeOf('seedream');
      const before = (await nodeData(id)).task?.id;
      await clickShown(By.css(`${nodeCss(id)} [data-testid="seedream-run"]`));
      const task = await waitFor(async () => {
        const now = (await nodeData(id)).task;
        return now?.id !== before && (now?.status === 'completed' || now?.status === 'failed') ? now : null;
      }, { ...SLOW, what: 'finished Seedream run' });
      return { id, task };
    },
    speech: () => async () => {
      const id = await nodeOf('audioGen');
      await waitFor(async () => (await driver.findElement(By.css(`${nodeCss(id)} [data-testid="speech-binding"]`)).getText()) === '✓ 已连接文本', {
        what: 'speech text bound to the prompt',
      });
      await clickShown(By.css(`${nodeCss(id)} [data-testid="speech-generate"]`));
      const task = await waitFor(async () => {
        const now = (await nodeData(id))?.task;
        return now?.status === 'completed' || now?.status === 'failed' ? now : null;
      }, { ...SLOW, what: 'finished speech' });
      return { id, task };
    },
    probe: (kind, modelProvider, keyId, service) => async () => {
      const { apiKey, clientId, clientSecret } = fakes.credentials[service];
      const customBaseUrl = fakes.bases[service === 'openai' ? 'openaiImages' : service];
      // Firefly's card keeps its client id and secret as the key pair.
      const apiKeys = { [keyId]: clientId ? { accessKey: clientId, secretKey: clientSecret, customBaseUrl } : { apiKey, customBaseUrl } };
      return driver.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         window.__generationProbe.run(arguments[0], arguments[1], arguments[2]).then(done, (e) => done({ thrown: String(e) }));`,
        kind, { modelProvider, prompt: PROMPT, aspectRatio: '16:9' }, apiKeys,
      );
    },
  };

  // What reaching the node or the entry point looks like.
  const shownOnNode = (element) => async ({ id, task }) => {
    assert.equal(task.status, 'completed', task.error);
    const css = element === 'img' ? `${nodeCss(id)} img[alt="生成结果"]` : `${nodeCss(id)} video[data-testid="node-video"]`;
    const view = await waitFor(async () => (await driver.findElements(By.css(css)))[0], { ...SLOW, what: `${element} on the node` });
    assert.equal(await view.getAttribute('src'), task.resultUrl);
  };
  const failedOnNode = (error) => async ({ id, task }) => {
    assert.deepEqual([task.status, task.error], ['failed', error]);
    assert.equal((await nodeData(id)).task.error, error);
  };
  const completedWith = (media) => async ({ result, thrown }) => {
    assert.equal(thrown, undefined);
    assert.equal(result.status, 'completed', JSON.stringify(result));
    assert.match(result.resultUrl, media ? MEDIA_URL(media) : /^data:image\/png;base64,iVBOR/);
  };

  // What each family's credential looks like as it arrives.
  const bearer = (service) => (arrival) => arrival.headers.authorization === `Bearer ${fakes.credentials[service].apiKey}`;
  const carries = {
    ideogram: (arrival) => arrival.headers['api-key'] === fakes.credentials.ideogram.apiKey && arrival.headers.authorization === undefined,
    ark: (arrival) => arrival.auth === 'bearer',
    kling: (arrival) => /^Bearer eyJ[\w-]+\.[\w-]+\.[\w-]+$/.test(arrival.headers.authorization ?? '') && !arrival.authProblem,
    // Signed in the host with the pair, which itself reaches no service.
    jimeng: (arrival) => arrival.auth === 'signed' && !JSON.stringify(arrival.headers).includes(fakes.credentials.jimeng.sk),
    // The client id, and a token the identity service issued for it (asked for through the host too).
    firefly: (arrival) => arrival.auth === 'ims-bearer' && fakes.requests({ service: 'fireflyIms' }).every((r) => r.headers.origin === undefined && r.status === 200),
  };

  const families = [
    { family: 'ARK image', service: 'ark', carries: carries.ark, run: run.node('imageGen'), result: shownOnNode('img') },
    { family: 'ARK video', service: 'ark', carries: carries.ark, run: run.node('videoGen'), result: shownOnNode('video') },
    { family: 'MiniMax image', service: 'minimax', carries: bearer('minimax'), run: run.node('imageGen', 'minimax-image-01'), result: shownOnNode('img') },
    { family: 'Kling image', service: 'kling', carries: carries.kling, run: run.node('imageGen', 'kling-v1'), result: shownOnNode('img') },
    { family: 'Jimeng video', service: 'jimeng', carries: carries.jimeng, run: run.node('videoGen', 'jimeng_ti2v_v30_pro'), result: shownOnNode('video') },
    { family: 'MiniMax video', service: 'minimax', carries: bearer('minimax'), run: run.node('videoGen', 'minimax-video'), result: shownOnNode('video') },
    // Forms through the host (multipart bytes), and the key in the header each service reads.
    { family: 'Stability AI image', service: 'stability', carries: bearer('stability'), run: run.node('imageGen', 'stable-image-core'), result: shownOnNode('img') },
    { family: 'Ideogram image', service: 'ideogram', carries: carries.ideogram, run: run.node('imageGen', 'ideogram-v3'), result: shownOnNode('img') },
    { family: 'Recraft image', service: 'recraft', carries: bearer('recraft'), run: run.node('imageGen', 'recraftv3'), result: shownOnNode('img') },
    { family: 'OpenAI image', service: 'openai', carries: bearer('openai'), run: run.node('imageGen', 'gpt-image-1'), result: shownOnNode('img') },
    { family: 'Seedream', service: 'ark', carries: carries.ark, run: run.seedream(), result: shownOnNode('img') },
    { family: 'MiniMax speech', service: 'minimaxSpeech', carries: bearer('minimax'), run: run.speech(),
      result: async ({ id, task }) => {
        assert.equal(task.status, 'completed', task.error);
        const player = await driver.findElement(By.css(`${nodeCss(id)} [data-testid="speech-player"]`));
        await waitFor(() => driver.executeScript('const a = arguments[0]; return a.readyState >= 2 && a.duration > 0 && !a.error;', player), {
          ...SLOW, what: 'speech plays',
        });
      } },
    ...[
      ['Luma video', 'video', 'lumaAI', 'luma_ai', 'luma', 'clip.mp4'],
      ['Leonardo image', 'image', 'leonardoAI', 'leonardo_ai', 'leonardo', 'image.png'],
      ['Leonardo video', 'video', 'leonardoAI', 'leonardo_ai', 'leonardo', 'clip.mp4'],
      ['Adobe Firefly image', 'image', 'adobeFirefly', 'adobe_firefly', 'firefly', 'image.png', carries.firefly],
      ['Adobe Firefly video', 'video', 'adobeFirefly', 'adobe_firefly', 'firefly', 'clip.mp4', carries.firefly],
    ].map(([family, kind, provider, keyId, service, media, credential]) => ({
      family, service, carries: credential ?? bearer(service), run: run.probe(kind, provider, keyId, service),
      result: completedWith(media),
    })),
  ];

  for (const row of families) {
    test(`${row.family}: arrives from the host with its credential, and its result comes back`, SLOW, async () => {
      fakes.reset();
      row.prepare?.();
      const outcome = await row.run();
      const arrivals = fakes.requests({ service: row.service });
      assert.ok(arrivals.length > 0, 'nothing arrived');
      assert.deepEqual(fakes.requests({ method: 'OPTIONS' }).map((r) => r.url), [], 'a preflight was sent');
      for (const arrival of arrivals) {
        const seen = `${arrival.method} ${arrival.path}`;
        assert.equal(arrival.headers.origin, undefined, `${seen} was sent from the page`);
        assert.ok(row.carries(arrival), `${seen} arrived without its credential`);
      }
      await row.result(outcome);
      await closeViewers();
    });
  }

  test('no key text reaches the page console', async () => {
    const lines = (await driver.executeScript('return window.__consoleLines')).join('\n');
    const { ark, minimax, kling, jimeng, firefly, stability, ideogram, recraft, openai } = fakes.credentials;
    for (const secret of [ark.apiKey, minimax.apiKey, kling.secretKey, jimeng.sk, firefly.clientSecret, stability.apiKey, ideogram.apiKey, recraft.apiKey, openai.apiKey]) {
      assert.ok(!lines.includes(secret), 'a key in the console');
    }
  });
});
