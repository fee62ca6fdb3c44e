// ARK generations through the real host against the local fake ARK service: an image
// and a Seedance video, by the bearer road and by the signed road. Needs the test build
// of the program (its ARK base can be pointed at the fakes).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { createRequire } from 'node:module';
import { startFakes } from '../fakes/index.mjs';

const root = resolve(import.meta.dirname, '../..');
const uiRoot = join(root, 'ui');
const testProgram = process.env.LUMEN_TEST_PROGRAM ?? join(root, 'build-test/lumenweave-studio');
process.env.LUMEN_PROGRAM = testProgram;
const { Desktop } = await import('./harness.mjs');
const require = createRequire(join(uiRoot, 'package.json'));

async function buildProbe() {
  const { build } = await import(require.resolve('vite'));
  const output = await build({
    root: uiRoot,
    configFile: false,
    logLevel: 'silent',
    define: { 'process.env.NODE_ENV': JSON.stringify('production') },
    build: {
      write: false,
      minify: false,
      lib: { entry: join(uiRoot, 'test/probes/generationProbe.ts'), formats: ['iife'], name: 'generationProbe' },
    },
  });
  const [result] = Array.isArray(output) ? output : [output];
  return result.output[0].code;
}

const consoleCapture = `
  if (!window.__consoleLines) {
    window.__consoleLines = [];
    for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
      const original = console[level].bind(console);
      console[level] = (...args) => {
        window.__consoleLines.push(args.map((a) => {
          try { return typeof a === 'string' ? a : JSON.stringify(a) ?? String(a); } catch { return String(a); }
        }).join(' '));
        original(...args);
      };
    }
  }`;

describe('ARK generations through the host', { skip: !existsSync(testProgram) && `no test build at ${testProgram}` }, () => {
  const desktop = new Desktop();
  let fakes;
  let driver;

  before(async () => {
    fakes = await startFakes();
    const probe = await buildProbe();
    driver = await desktop.start({ LUMEN_ARK_BASE_URL: fakes.bases.ark });
    await driver.executeScript(`${consoleCapture}\n${probe}`);
    await driver.executeScript('window.__generationProbe.setArkImageEndpoint("ep-20250101000000-abcde")');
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
  const roads = [
    { road: 'bearer', keys: () => ({ doubao: ark().apiKey }) },
    { road: 'signed', keys: () => ({ doubao: { accessKey: ark().accessKey, secretKey: ark().secretKey } }) },
  ];
  const generations = [
    { kind: 'image', params: { modelProvider: 'doubao', prompt: 'a lighthouse' }, submit: '/api/v3/images/generations' },
    {
      kind: 'video',
      params: { modelProvider: 'doubao', modelId: 'doubao-seedance-1-5-pro-251215', prompt: 'waves', duration: 5 },
      submit: '/api/v3/contents/generations/tasks',
    },
  ];

  for (const { road, keys } of roads) {
    for (const { kind, params, submit } of generations) {
      test(`${kind} by the ${road} road reaches completed`, async () => {
        fakes.reset();
        fakes.behaviour('ark', { imageMode: 'task' });
        const { result, progress, thrown } = await run(kind, params, keys());
        assert.equal(thrown, undefined);
        assert.equal(result.status, 'completed', JSON.stringify(result));
        assert.match(result.resultUrl, /^http:\/\/127\.0\.0\.1:\d+\/media\//);
        assert.ok(progress.length >= 2, `progress ${progress}`);
        assert.equal(progress.at(-1), 100);

        const seen = fakes.requests({ service: 'ark' });
        const submissions = seen.filter((r) => r.method === 'POST');
        assert.deepEqual(submissions.map((r) => r.path), [submit]);
        const reads = seen.filter((r) => r.method !== 'POST');
        assert.ok(reads.length >= 2);
        assert.ok(reads.every((r) => r.method === 'GET' && r.path.startsWith(`${submit}/`)), JSON.stringify(reads.map((r) => r.path)));
        assert.ok(seen.every((r) => r.auth === road), JSON.stringify(seen.map((r) => r.auth)));
      });
    }
  }

  test('no key text reaches the page console', async () => {
    const lines = (await driver.executeScript('return window.__consoleLines')).join('\n');
    assert.ok(lines.includes('[getGenerator]'));
    for (const secret of [ark().apiKey, ark().accessKey, ark().secretKey]) assert.ok(!lines.includes(secret));
  });
});
