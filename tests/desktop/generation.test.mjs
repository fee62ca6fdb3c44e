// Volcengine generations through the real host against the strict local fakes: ARK images and
// Seedance videos with the API key and with an access-key pair (exchanged in the host for a
// short-lived key), Seedream, and Jimeng signed per request. Needs the test build of the program
// (its Volcengine bases can be pointed at the fakes).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { startFakes } from '../fakes/index.mjs';
import { buildProbe, consoleCapture } from './probes.mjs';

const root = resolve(import.meta.dirname, '../..');
const testProgram = process.env.LUMEN_TEST_PROGRAM ?? join(root, 'build-test/lumenweave-studio');
process.env.LUMEN_PROGRAM = testProgram;
const { Desktop } = await import('./harness.mjs');

const ENDPOINT = 'ep-20250101000000-abcde';

describe('Volcengine generations through the host', { skip: !existsSync(testProgram) && `no test build at ${testProgram}` }, () => {
  const desktop = new Desktop();
  let fakes;
  let driver;

  before(async () => {
    fakes = await startFakes();
    const probe = await buildProbe('generationProbe');
    driver = await desktop.start({
      LUMEN_ARK_BASE_URL: fakes.bases.ark,
      LUMEN_VOLC_OPENAPI_BASE_URL: fakes.bases.volcOpenapi,
      LUMEN_VOLC_VISUAL_BASE_URL: fakes.bases.jimeng,
    });
    await driver.executeScript(`${consoleCapture}\n${probe}`);
  });
  after(async () => {
    await desktop.dispose();
    await fakes?.close();
  });

  async function run(kind, params, apiKeys) {
    return driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       window.__generationProbe.run(arguments[0], arguments[1], arguments[2]).then(done, (e) => done({ thrown: String(e) }));`,
      kind,
      params,
      apiKeys,
    );
  }

  const ark = () => fakes.credentials.ark;
  const secrets = () => [ark().apiKey, ark().secretKey, fakes.credentials.jimeng.sk];

  /** Every request came from the host (no page origin) and carried no secret anywhere. */
  function fromTheHost(requests) {
    for (const request of requests) {
      assert.equal(request.headers.origin, undefined, `${request.path} has no Origin`);
      const seen = JSON.stringify([request.url, request.headers, request.body]);
      for (const secret of [ark().secretKey, fakes.credentials.jimeng.sk]) assert.ok(!seen.includes(secret), `${request.path} holds no secret`);
    }
  }

  const roads = [
    { road: 'API key', keys: () => ({ doubao: ark().apiKey }), auth: 'bearer', model: {} },
    // One endpoint per test: the fakes forget issued keys when reset, the host keeps them for a day.
    { road: 'access-key pair', keys: () => ({ doubao: { accessKey: ark().accessKey, secretKey: ark().secretKey } }), auth: 'issued', model: { modelId: ENDPOINT }, videoModel: 'ep-20250101000000-video' },
  ];

  for (const { road, keys, auth, model, videoModel } of roads) {
    test(`an ARK image with the ${road} comes in the answer`, async () => {
      fakes.reset();
      const { result, thrown } = await run('image', { modelProvider: 'doubao', prompt: 'a lighthouse', aspectRatio: '16:9', ...model }, keys());
      assert.equal(thrown, undefined);
      assert.equal(result.status, 'completed', JSON.stringify(result));
      assert.match(result.resultUrl, /^http:\/\/127\.0\.0\.1:\d+\/media\/image\.png$/);
      const calls = fakes.requests({ service: 'ark' }).filter((r) => r.path.startsWith('/api/v3/'));
      assert.deepEqual(calls.map((r) => [r.method, r.path, r.auth]), [['POST', '/api/v3/images/generations', auth]]);
      assert.deepEqual({ size: calls[0].json.size, prompt: calls[0].json.prompt }, { size: '2560x1440', prompt: 'a lighthouse' });
      fromTheHost(fakes.requests());
    });

    test(`a Seedance video with the ${road} is followed to its result`, async () => {
      fakes.reset();
      const params = { modelProvider: 'doubao', modelId: videoModel ?? 'doubao-seedance-1-5-pro-251215', prompt: 'waves', duration: 10, resolution: '1080p' };
      const { result, progress, thrown } = await run('video', params, keys());
      assert.equal(thrown, undefined);
      assert.equal(result.status, 'completed', JSON.stringify(result));
      assert.match(result.resultUrl, /\/media\/clip\.mp4$/);
      assert.equal(progress.at(-1), 100);
      const calls = fakes.requests({ service: 'ark' }).filter((r) => r.path.startsWith('/api/v3/'));
      assert.equal(calls[0].path, '/api/v3/contents/generations/tasks');
      assert.deepEqual([calls[0].json.duration, calls[0].json.resolution, calls[0].json.params], [10, '1080p', undefined]);
      const reads = calls.slice(1);
      assert.ok(reads.length >= 2 && reads.every((r) => r.method === 'GET' && r.path === `/api/v3/contents/generations/tasks/${calls[1].path.split('/').at(-1)}`));
      assert.ok(calls.every((r) => r.auth === auth), JSON.stringify(calls.map((r) => r.auth)));
      fromTheHost(fakes.requests());
    });
  }

  test('the pair\'s short-lived key is asked for once and kept for later calls', async () => {
    fakes.reset();
    const pair = { doubao: { accessKey: ark().accessKey, secretKey: ark().secretKey } };
    await run('image', { modelProvider: 'doubao', prompt: 'a', modelId: 'ep-20250101000000-other' }, pair);
    await run('image', { modelProvider: 'doubao', prompt: 'b', modelId: 'ep-20250101000000-other' }, pair);
    const exchanges = fakes.requests({ service: 'ark', path: '/volcengine-openapi/' });
    assert.equal(exchanges.length, 1);
    assert.equal(exchanges[0].auth, 'signed');
    assert.deepEqual(exchanges[0].query, { Action: 'GetApiKey', Version: '2024-01-01' });
  });

  test('a refusal reaches the run with the service\'s text', async () => {
    fakes.reset();
    const { result } = await run('image', { modelProvider: 'doubao', prompt: 'p' }, { doubao: '0f8fad5b-0000-469f-a165-000000000000' });
    assert.equal(result.status, 'failed');
    assert.match(result.error, /^请求失败 \(401\): The API key in the request is missing or invalid\./);
  });

  test('Seedream answers its picture at once', async () => {
    fakes.reset();
    const { result } = await run('image', { modelProvider: 'seedream', prompt: 'a fox' }, { seedream: ark().apiKey });
    assert.equal(result.status, 'completed', JSON.stringify(result));
    const [call] = fakes.requests({ service: 'ark', method: 'POST' });
    assert.deepEqual([call.json.model, call.json.prompt, call.auth], ['doubao-seedream-5-0-260128', 'a fox', 'bearer']);
  });

  test('Jimeng: the "AK:SK" card\'s pair signs each request in the host; the task is followed to its picture', async () => {
    fakes.reset();
    const pair = `${fakes.credentials.jimeng.ak}:${fakes.credentials.jimeng.sk}`;
    const { result, thrown } = await run('image', { modelProvider: 'jimeng', prompt: 'a crane', aspectRatio: '1:1' }, { jimeng: { apiKey: pair } });
    assert.equal(thrown, undefined);
    assert.equal(result.status, 'completed', JSON.stringify(result));
    assert.match(result.resultUrl, /\/media\/image\.png$/);
    const calls = fakes.requests({ service: 'jimeng' });
    assert.equal(calls[0].query.Action, 'CVSync2AsyncSubmitTask');
    assert.deepEqual(calls[0].json, { req_key: 'jimeng_t2i_v40', prompt: 'a crane', width: 2048, height: 2048, force_single: true });
    assert.ok(calls.slice(1).every((r) => r.query.Action === 'CVSync2AsyncGetResult'));
    assert.ok(calls.every((r) => r.auth === 'signed' && r.headers.authorization.startsWith(`HMAC-SHA256 Credential=${fakes.credentials.jimeng.ak}/`)));
    fromTheHost(calls);
  });

  test('no key or secret reaches the page console', async () => {
    const lines = (await driver.executeScript('return window.__consoleLines')).join('\n');
    assert.ok(lines.includes('[getGenerator]'));
    for (const secret of secrets()) assert.ok(!lines.includes(secret));
  });
});
