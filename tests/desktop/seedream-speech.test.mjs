// The Seedream and speech nodes in the real program, against the local fakes: two
// images generated and saved into the dated outputs folder, a refused reference
// picture, and speech from typed and linked text that plays in the node.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { startFakes } from '../fakes/index.mjs';
import { canvasGestures, nodeCss, viewSettled } from './canvasGestures.mjs';
import { MEDIA } from '../fakes/core/media.mjs';
import { consoleCapture } from './probes.mjs';
import { findWindows, pressKeys } from './x11.mjs';

const root = resolve(import.meta.dirname, '../..');
const testProgram = process.env.LUMEN_TEST_PROGRAM ?? join(root, 'build-test/lumenweave-studio');
process.env.LUMEN_PROGRAM = testProgram;
const { Desktop, storedCanvas: canvas, storedNodeData, storedState, waitFor } = await import('./harness.mjs');
const { By } = createRequire(join(root, 'ui/package.json'))('selenium-webdriver');

const SLOW = { timeout: 60000 };

describe('Seedream and speech nodes', { skip: !existsSync(testProgram) && `no test build at ${testProgram}` }, () => {
  const desktop = new Desktop({ windowWidth: 1720 });
  let fakes;
  let driver;
  const { addNode, moveNode, link } = canvasGestures(() => driver, canvas);
  let promptId;
  let seedreamId;

  async function start() {
    const bases = { minimaxSpeech: fakes.bases.minimaxSpeech };
    driver = await desktop.start({ LUMEN_ARK_BASE_URL: fakes.bases.ark, LUMEN_SERVICE_BASES: JSON.stringify(bases) });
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

  const nodeData = (id) => storedNodeData(driver, id);

  async function clickShown(locator) {
    const element = await driver.findElement(locator);
    await driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", element);
    await element.click();
    return element;
  }

  /** A native notice opens; its text was logged by the node; it is closed with Return. */
  async function closeNotice(text) {
    const [main] = await findWindows(desktop.display, 'Lumenweave Studio');
    const notice = await waitFor(async () => (await findWindows(desktop.display, 'Lumenweave Studio')).find((id) => id !== main), {
      what: 'native notice',
    });
    const lines = await driver.executeScript('return window.__consoleLines');
    assert.ok(lines.some((line) => line.includes(text)), `notice "${text}" in ${lines.filter((l) => l.includes('保存')).join(' / ')}`);
    await pressKeys(desktop.display, notice, 'Return');
    await waitFor(async () => !(await findWindows(desktop.display, 'Lumenweave Studio')).includes(notice), { what: 'notice closed' });
  }

  async function saveKey(provider, fields) {
    await driver.findElement(By.css('button[title="设置"]')).click();
    await driver.findElement(By.xpath('//button[@role="tab"][contains(., "API配置")]')).click();
    await clickShown(By.css(`[data-provider="${provider}"] [role="button"]`));
    for (const [label, value] of Object.entries(fields)) {
      await driver.findElement(By.css(`[data-provider="${provider}"] input[aria-label="${label}"]`)).sendKeys(value);
    }
    await clickShown(By.xpath(`//div[@data-provider="${provider}"]//button[contains(., "保存配置")]`));
    await waitFor(async () => (await storedState(driver, 'enhanced-api-config-v2'))?.configs?.[provider]?.enabled === true, { what: `saved ${provider} key` });
    await driver.findElement(By.css('button[aria-label="关闭设置"]')).click();
  }

  const seedreamPart = (css) => driver.findElement(By.css(`${nodeCss(seedreamId)} ${css}`));

  async function generateTwo(images) {
    fakes.reset();
    // ARK answers the pictures at once; these name them.
    fakes.behaviour('ark', { images });
    const before = (await nodeData(seedreamId)).task?.id;
    await clickShown(By.css(`${nodeCss(seedreamId)} [data-testid="seedream-run"]`));
    const task = await waitFor(async () => {
      const now = (await nodeData(seedreamId)).task;
      return now?.id !== before && now?.status === 'completed' ? now : null;
    }, { ...SLOW, what: 'completed run' });
    await waitFor(async () => (await driver.findElements(By.css(`${nodeCss(seedreamId)} img[alt="生成结果 2"]`))).length === 1, {
      what: 'two pictures on the node',
    });
    return task;
  }

  const outputsFolder = () => join(desktop.home, 'Kestrine/LumenweaveStudio/Images/outputs', new Date().toISOString().slice(0, 10));
  const savedNames = () => (existsSync(outputsFolder()) ? readdirSync(outputsFolder()).filter((name) => name.startsWith('seedream_')).sort() : []);

  test('a Seedream node with a linked prompt generates two images and saves them into the dated outputs folder', SLOW, async () => {
    await saveKey('seedream', { 'API Key (Bearer Token)': fakes.credentials.ark.apiKey });
    promptId = await addNode('input', 'prompt');
    await moveNode(promptId, '提示词节点', -450, -250);
    const area = await driver.findElement(By.css(`${nodeCss(promptId)} textarea[placeholder="输入提示词..."]`));
    await area.sendKeys('a fox in the snow');
    seedreamId = await addNode('generation', 'seedream');
    // Up, so that the whole node fits in the window.
    await moveNode(seedreamId, '生成模式', 0, -340);
    await link(promptId, seedreamId, 'prompt');
    await waitFor(async () => (await seedreamPart('[data-testid="seedream-linked-prompt"]').then((el) => el.getText(), () => '')).includes('a fox in the snow'), {
      what: 'linked prompt shown',
    });

    const task = await generateTwo(['image.png', 'image.png']);
    assert.equal(task.resultUrls.length, 2);
    assert.match(task.resultUrls[0], /^http:\/\/127\.0\.0\.1:\d+\/media\/image\.png$/);
    const [submission] = fakes.requests({ service: 'ark', method: 'POST' });
    assert.equal(submission.auth, 'bearer');
    // The published fields: lowercase, a random seed left to the service, no task to read.
    assert.deepEqual(
      [submission.path, submission.json.prompt, submission.json.seed, submission.json.size, submission.json.sequential_image_generation],
      ['/api/v3/images/generations', 'a fox in the snow', undefined, '2048x2048', 'disabled'],
    );
    assert.equal(fakes.requests({ service: 'ark', method: 'GET' }).length, 0);

    await clickShown(By.xpath(`//div[@data-id="${seedreamId}"]//button[text()="保存到本地"]`));
    await closeNotice('保存完成: 2/2 张图片');
    const names = savedNames();
    assert.equal(names.length, 2, names.join());
    assert.match(names[0], /^seedream_\d+_0\.png$/);
    assert.match(names[1], /^seedream_\d+_1\.png$/);
    for (const name of names) assert.deepEqual(readFileSync(join(outputsFolder(), name)), MEDIA['image.png'].bytes);
    const lines = (await driver.executeScript('return window.__consoleLines')).join('\n');
    assert.ok(!lines.includes(fakes.credentials.ark.apiKey), 'no key in the console');
  });

  test('a save that fails for one of two images reports 1/2', SLOW, async () => {
    await generateTwo(['image.png', 'gone.png']);
    const before = savedNames().length;
    await clickShown(By.xpath(`//div[@data-id="${seedreamId}"]//button[text()="保存到本地"]`));
    await closeNotice('保存完成: 1/2 张图片');
    assert.equal(savedNames().length, before + 1);
  });

  test('an oversized reference picture is refused and the graph still comes back after a restart', SLOW, async () => {
    const big = join(desktop.home, 'big.png');
    writeFileSync(big, Buffer.concat([MEDIA['image.png'].bytes, Buffer.alloc(10 * 1024 * 1024 + 1)]));
    const small = join(desktop.home, 'small.png');
    writeFileSync(small, MEDIA['image.png'].bytes);
    await clickShown(By.xpath(`//div[@data-id="${seedreamId}"]//button[contains(., "图生图")]`));
    const upload = await seedreamPart('[data-testid="image-upload-input"]');
    await upload.sendKeys(big);
    const refusal = await waitFor(async () => {
      const alerts = await driver.findElements(By.css(`${nodeCss(seedreamId)} [role="alert"]`));
      return alerts.length ? alerts[0].getText() : null;
    }, { what: 'refusal' });
    assert.equal(refusal, '图片大小不能超过10MB');
    assert.deepEqual((await nodeData(seedreamId)).params.referenceImages ?? [], []);
    await (await seedreamPart('[data-testid="image-upload-input"]')).sendKeys(small);
    await waitFor(async () => (await nodeData(seedreamId)).params.referenceImages?.length === 1, { what: 'stored picture' });

    // A speech node linked to the prompt joins the stored graph (the program has no palette road to it yet).
    // The page still holds the old graph and writes it again on any later change (a node measured anew
    // once its picture is drawn), so from here until the restart its canvas writes are set aside.
    await driver.executeScript(`
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key, value) {
        if (key !== 'lumen-weave-canvas') setItem.call(this, key, value);
      };
      const record = JSON.parse(localStorage.getItem('lumen-weave-canvas'));
      record.state.nodes.push({ id: 'speech-1', type: 'audioGen', position: { x: 620, y: 120 },
        data: { type: 'audioGen', label: '音频生成', params: { modelProvider: 'minimax', modelId: 'speech-2.8-hd', voiceId: 'female-tianmei',
          speed: 1, pitch: 1, volume: 50, audioFormat: 'mp3', sampleRate: 32000 } } });
      record.state.nodes.push({ id: 'speech-2', type: 'audioGen', position: { x: 885, y: 40 }, data: { type: 'audioGen' } });
      record.state.edges.push({ id: 'e-speech', source: arguments[0], target: 'speech-1', sourceHandle: null, targetHandle: 'text' });
      setItem.call(localStorage, 'lumen-weave-canvas', JSON.stringify(record));`, promptId);
    await desktop.stop();
    await start();
    const { nodes } = await canvas(driver);
    const restored = nodes.find((node) => node.id === seedreamId);
    assert.equal(restored.data.genMode, 'single_image_to_image');
    // The graph names the picture; its bytes are kept apart.
    assert.deepEqual(Object.keys(restored.data.params.referenceImages[0]).sort(), ['id', 'pictureKey']);
    await waitFor(async () => (await driver.findElements(By.css(`${nodeCss(seedreamId)} img[alt="参考1"]`))).length === 1, { what: 'picture shown' });
    assert.ok(nodes.some((node) => node.type === 'audioGen'));
    // Folded, it leaves room for the speech nodes below it. A click while the opening fit still
    // moves the view would land beside the button.
    await viewSettled(driver);
    await clickShown(By.css(`${nodeCss(seedreamId)} [data-testid="node-collapse"]`));
    await waitFor(async () => (await nodeData(seedreamId)).isExpanded === false, { what: 'folded' });
  });

  async function audioPlays(css) {
    const player = await waitFor(async () => (await driver.findElements(By.css(css)))[0], { ...SLOW, what: `player ${css}` });
    await waitFor(
      () => driver.executeScript('const a = arguments[0]; return a.readyState >= 2 && a.duration > 0 && !a.error;', player),
      { ...SLOW, what: 'decoded audio' },
    );
    return player;
  }

  test('a speech node speaks typed text, and its sample uses the fixed settings', SLOW, async () => {
    await saveKey('minimax', { 'API Key (Bearer Token)': fakes.credentials.minimax.apiKey });
    fakes.reset();
    const node = nodeCss('speech-2');
    await waitFor(async () => (await driver.findElements(By.css(`${node} [data-testid="speech-text"]`))).length === 1, { what: 'speech view' });
    await driver.findElement(By.css(`${node} [data-testid="speech-text"]`)).sendKeys('你好，世界');
    await driver.findElement(By.css(`${node} [data-testid="speech-format"]`)).sendKeys('WAV');
    await driver.findElement(By.css(`${node} [data-testid="speech-voice"]`)).sendKeys('John');
    await waitFor(async () => (await nodeData('speech-2'))?.params?.voiceId === 'male-john' && (await nodeData('speech-2')).params.audioFormat === 'wav', {
      what: 'stored settings',
    });
    await clickShown(By.css(`${node} [data-testid="speech-generate"]`));
    const player = await audioPlays(`${node} [data-testid="speech-player"]`);
    assert.match(await player.getAttribute('src'), /^blob:/);
    const stored = await waitFor(async () => (await nodeData('speech-2'))?.audioUrl, { what: 'stored audio' });
    assert.equal((await nodeData('speech-2')).task.status, 'completed');
    assert.equal(stored, await player.getAttribute('src'));

    await clickShown(By.css(`${node} [title="试听当前声音"]`));
    await audioPlays(`${node} [data-testid="speech-sample"]`);
    const [spoken, sample] = fakes.requests({ service: 'minimaxSpeech', method: 'POST' });
    assert.equal(spoken.headers.authorization, `Bearer ${fakes.credentials.minimax.apiKey}`);
    assert.deepEqual([spoken.json.text, spoken.json.audio_setting.format, spoken.json.voice_setting.voice_id], ['你好，世界', 'wav', 'male-john']);
    assert.deepEqual(sample.json, {
      model: 'speech-2.8-hd',
      text: 'Hello, this is a preview of my voice. I can speak both English and Chinese.',
      stream: false,
      voice_setting: { voice_id: 'male-john', speed: 1, vol: 1, pitch: 0 },
      audio_setting: { sample_rate: 32000, format: 'mp3', channel: 1 },
    });
  });

  test('a speech node speaks its linked prompt, and PCM plays', SLOW, async () => {
    fakes.reset();
    const node = nodeCss('speech-1');
    await waitFor(async () => (await driver.findElement(By.css(`${node} [data-testid="speech-binding"]`)).getText()) === '✓ 已连接文本', {
      what: 'bound text',
    });
    assert.equal(await driver.findElement(By.css(`${node} [data-testid="speech-text"]`)).getAttribute('value'), 'a fox in the snow');
    await driver.findElement(By.css(`${node} [data-testid="speech-format"]`)).sendKeys('PCM');
    await waitFor(async () => (await nodeData('speech-1'))?.params?.audioFormat === 'pcm', { what: 'pcm stored' });
    await clickShown(By.css(`${node} [data-testid="speech-generate"]`));
    await audioPlays(`${node} [data-testid="speech-player"]`);
    const [spoken] = fakes.requests({ service: 'minimaxSpeech', method: 'POST' });
    assert.equal(spoken.json.text, 'a fox in the snow');
    assert.equal(spoken.json.audio_setting.format, 'pcm');
  });
});
