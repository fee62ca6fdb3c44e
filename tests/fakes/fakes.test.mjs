// The fakes answer, refuse and script the way the tests of the program rely on.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { join } from 'node:path';
import { FAKE_CREDENTIALS, klingToken, startFakes } from './index.mjs';

let fakes;
before(async () => {
  fakes = await startFakes();
});
after(() => fakes.close());
beforeEach(() => fakes.reset());

const json = (body, headers = {}) => ({
  method: 'POST',
  headers: { 'content-type': 'application/json', ...headers },
  body: JSON.stringify(body),
});
const ark = FAKE_CREDENTIALS.ark;
const bearer = (key) => ({ authorization: `Bearer ${key}` });

test('scripted failures: 429 then success, a delay, a dropped connection', async () => {
  fakes.script({ service: 'ark', method: 'POST', path: '/api/v3/images/generations', status: 429,
    body: { error: { code: 'RateLimitExceeded', message: 'slow down' } } });
  const url = `${fakes.bases.arkApi}/images/generations`;
  const request = () => fetch(url, json({ model: 'doubao-seedream-4-5-251128', prompt: 'p' }, bearer(ark.apiKey)));
  assert.equal((await request()).status, 429);
  assert.equal((await request()).status, 200);

  fakes.script({ service: 'ark', pathIncludes: 'images', delayMs: 150 });
  const started = Date.now();
  assert.equal((await request()).status, 200);
  assert.ok(Date.now() - started >= 140);

  fakes.script({ service: 'ark', drop: true });
  await assert.rejects(request());
  assert.equal((await request()).status, 200);
});

test('a stalled answer stays pending until the caller gives up', async () => {
  fakes.script({ service: 'openai', stall: true });
  const controller = new AbortController();
  const pending = fetch(`${fakes.bases.openai}/v1/models`, { headers: bearer(FAKE_CREDENTIALS.openai.apiKey), signal: controller.signal });
  setTimeout(() => controller.abort(), 100);
  await assert.rejects(pending, { name: 'AbortError' });
  assert.equal(fakes.requests({ service: 'openai' })[0].status, 'stalled');
});

// What a page on another origin sends and reads: a preflight, then the request with its Origin.
const fromPage = { origin: 'app://localhost' };
const preflight = (url) => fetch(url, {
  method: 'OPTIONS',
  headers: { ...fromPage, 'access-control-request-method': 'POST', 'access-control-request-headers': 'authorization,content-type' },
});
const corsNames = (answer) => [...answer.headers.keys()].filter((name) => name.startsWith('access-control-'));
// One answer of each kind: JSON, a refusal, a stream, a media file, the control channel.
const answersOfEachKind = (f) => [
  fetch(`${f.bases.minimax}/v1/image_generation`, json({ model: 'image-01', prompt: 'p' }, { ...fromPage, ...bearer(FAKE_CREDENTIALS.minimax.apiKey) })),
  fetch(`${f.bases.openai}/v1/models`, { headers: fromPage }),
  fetch(`${f.bases.openai}/v1/chat/completions`, json({ model: 'gpt-4o-mini', stream: true, messages: [{ role: 'user', content: 'q' }] },
    { ...fromPage, ...bearer(FAKE_CREDENTIALS.openai.apiKey) })),
  fetch(`${f.bases.media}/image.png`, { headers: fromPage }),
  fetch(`${f.origin}/__fakes/requests`, { headers: fromPage }),
];

test('like the real services, no CORS: a preflight is refused as an unserved method and no answer allows another origin', async () => {
  const known = await preflight(`${fakes.bases.minimax}/v1/image_generation`);
  assert.equal(known.status, 405);
  assert.deepEqual(corsNames(known), []);
  assert.equal((await preflight(`${fakes.bases.minimax}/v1/no_such_thing`)).status, 404);
  assert.equal((await preflight(`${fakes.bases.media}/image.png`)).status, 405);
  // A scripted answer is for the request itself, never for its preflight.
  fakes.script({ service: 'minimax', status: 503, body: 'busy' });
  assert.equal((await preflight(`${fakes.bases.minimax}/v1/image_generation`)).status, 405);
  const answers = await Promise.all(answersOfEachKind(fakes));
  // The scripted 503 was left for the request; the models list is refused without a key.
  assert.deepEqual(answers.map((answer) => answer.status), [503, 401, 200, 200, 200]);
  for (const answer of answers) {
    assert.deepEqual(corsNames(answer), [], answer.url);
    await answer.arrayBuffer();
  }
  // Every arrival is recorded with its headers, preflights and media downloads too.
  const preflights = fakes.requests({ method: 'OPTIONS' });
  assert.equal(preflights.length, 4);
  assert.deepEqual(preflights.map((r) => [r.service, r.status]), [['minimax', 405], ['minimax', 404], ['media', 405], ['minimax', 405]]);
  assert.equal(preflights[0].headers.origin, 'app://localhost');
  const [download] = fakes.requests({ service: 'media', method: 'GET' });
  assert.deepEqual([download.path, download.status, download.headers.origin], ['/image.png', 200, 'app://localhost']);
});

test('with cors: true (browser-only tests) preflights are allowed and every answer names the origin', async () => {
  const browserFakes = await startFakes({ cors: true });
  try {
    assert.equal(browserFakes.cors, true);
    const allowed = await preflight(`${browserFakes.bases.minimax}/v1/image_generation`);
    assert.equal(allowed.status, 204);
    assert.equal(allowed.headers.get('access-control-allow-origin'), 'app://localhost');
    assert.equal(allowed.headers.get('access-control-allow-headers'), 'authorization,content-type');
    assert.equal((await preflight(`${browserFakes.bases.media}/clip.mp4`)).status, 204);
    for (const answer of await Promise.all(answersOfEachKind(browserFakes))) {
      assert.equal(answer.headers.get('access-control-allow-origin'), 'app://localhost', answer.url);
      await answer.arrayBuffer();
    }
    assert.equal(browserFakes.requests({ service: 'minimax', method: 'OPTIONS' })[0].status, 204);
  } finally {
    await browserFakes.close();
  }
});

test('a recording keeps every copy of a repeated header', async () => {
  const { request } = await import('node:http');
  const answer = await new Promise((resolve, reject) => {
    const sent = request(`${fakes.bases.minimax}/v1/image_generation`, { method: 'POST' }, resolve);
    sent.setHeader('authorization', `Bearer ${FAKE_CREDENTIALS.minimax.apiKey}`);
    sent.setHeader('content-type', ['application/json', 'application/json']);
    sent.on('error', reject);
    sent.end(JSON.stringify({ model: 'image-01', prompt: 'p' }));
  });
  answer.resume();
  const [arrival] = fakes.requests({ service: 'minimax' });
  assert.deepEqual(arrival.headerValues['content-type'], ['application/json', 'application/json']);
  assert.equal(arrival.headers.origin, undefined);
});

test('the process form takes --cors', async () => {
  const { spawn } = await import('node:child_process');
  const { createInterface } = await import('node:readline');
  for (const [args, cors] of [[[], false], [['--cors'], true]]) {
    const child = spawn(process.execPath, [join(import.meta.dirname, 'run.mjs'), ...args], { stdio: ['ignore', 'pipe', 'inherit'] });
    try {
      const [line] = await once(createInterface({ input: child.stdout }), 'line');
      const started = JSON.parse(line);
      assert.equal(started.cors, cors);
      assert.equal((await preflight(`${started.bases.minimax}/v1/image_generation`)).status, cors ? 204 : 405);
    } finally {
      child.kill('SIGTERM');
      await once(child, 'exit');
    }
  }
});

test('media files are real and served with ranges', async () => {
  const expectations = { 'clip.mp4': ['video/mp4', 'ftyp', 4], 'clip.webm': ['video/webm', '\x1aE\xdf\xa3', 0],
    'tone.mp3': ['audio/mpeg', null, 0], 'tone.wav': ['audio/wav', 'RIFF', 0] };
  for (const [name, [type, magic, at]] of Object.entries(expectations)) {
    const answer = await fetch(`${fakes.bases.media}/${name}`);
    assert.equal(answer.headers.get('content-type'), type);
    const bytes = Buffer.from(await answer.arrayBuffer());
    if (magic) assert.equal(bytes.subarray(at, at + magic.length).toString('latin1'), magic, name);
  }
  const part = await fetch(`${fakes.bases.media}/clip.mp4`, { headers: { range: 'bytes=4-7' } });
  assert.equal(part.status, 206);
  assert.equal(Buffer.from(await part.arrayBuffer()).toString('latin1'), 'ftyp');
});

test('MiniMax image, video and task; a bad key answers 200 with a login failure', async () => {
  const key = bearer(FAKE_CREDENTIALS.minimax.apiKey);
  const image = await (await fetch(`${fakes.bases.minimax}/v1/image_generation`, json({ model: 'image-01', prompt: 'p' }, key))).json();
  assert.equal(image.base_resp.status_code, 0);
  assert.equal(image.data.image_urls.length, 1);
  fakes.behaviour('minimax', { imageFormat: 'base64' });
  const base64 = await (await fetch(`${fakes.bases.minimax}/v1/image_generation`, json({ model: 'image-01', prompt: 'p' }, key))).json();
  assert.ok(base64.data.image_base64[0].startsWith('iVBOR'));

  const video = await (await fetch(`${fakes.bases.minimax}/v1/video_generation`, json({ model: 'MiniMax-Hailuo-02', prompt: 'p' }, key))).json();
  const query = async () => (await fetch(`${fakes.bases.minimax}/v1/query/video_generation?task_id=${video.task_id}`, { headers: key })).json();
  const reads = [await query(), await query(), await query()];
  assert.deepEqual(reads.map((r) => r.status), ['Queueing', 'Processing', 'Success']);
  const file = await (await fetch(`${fakes.bases.minimax}/v1/files/retrieve?file_id=${reads[2].file_id}`, { headers: key })).json();
  assert.match(file.file.download_url, /clip\.mp4$/);
  const retired = await (await fetch(`${fakes.bases.minimax}/v1/video_generation`, json({ model: 'video-01', prompt: 'p' }, key))).json();
  assert.equal(retired.base_resp.status_code, 2013);
  assert.equal((await fetch(`${fakes.bases.minimax}/v1/video/generations`, json({ model: 'T2V-01', prompt: 'p' }, key))).status, 404);

  const refused = await fetch(`${fakes.bases.minimax}/v1/image_generation`, json({ model: 'image-01', prompt: 'p' }, bearer('wrong')));
  assert.equal(refused.status, 200);
  assert.equal((await refused.json()).base_resp.status_code, 1004);
});

test('MiniMax speech answers with hex audio, a URL, an audio file or a task', async () => {
  const key = bearer(FAKE_CREDENTIALS.minimax.apiKey);
  const speak = async (format = 'mp3', extra = {}) => (await fetch(`${fakes.bases.minimaxSpeech}/v1/t2a_v2`, json({
    text: '你好', stream: false, voice_setting: { voice_id: 'female-tianmei', speed: 1, pitch: 0, vol: 1 },
    audio_setting: { format, sample_rate: 32000 }, model: 'speech-02-hd', ...extra }, key))).json();
  const hex = await speak('wav');
  assert.equal(hex.extra_info.audio_format, 'wav');
  assert.equal(Buffer.from(hex.data.audio, 'hex').subarray(0, 4).toString('latin1'), 'RIFF');

  assert.match((await speak('mp3', { output_format: 'url' })).data.audio, /tone\.mp3$/);
  fakes.behaviour('minimaxSpeech', { audio: 'file' });
  const file = await speak();
  const stored = await (await fetch(`${fakes.bases.minimaxSpeech}/v1/audio_files/${file.audio_file_id}`, { headers: key })).json();
  assert.match(stored.data.audio_url, /tone\.mp3$/);
  fakes.behaviour('minimaxSpeech', { audio: 'task' });
  const task = await speak();
  const first = await (await fetch(`${fakes.bases.minimaxSpeech}/v1/tasks/${task.task_id}`, { headers: key })).json();
  const second = await (await fetch(`${fakes.bases.minimaxSpeech}/v1/tasks/${task.task_id}`, { headers: key })).json();
  assert.deepEqual([first.task_status, second.task_status], ['processing', 'completed']);
});

test('MiniMax speech: PCM comes as bare samples; a request of the wrong shape is refused', async () => {
  const key = bearer(FAKE_CREDENTIALS.minimax.apiKey);
  const speak = (body) => fetch(`${fakes.bases.minimaxSpeech}/v1/t2a_v2`, json({ text: 'hi', model: 'speech-02-hd',
    voice_setting: { voice_id: 'male-john', speed: 1, pitch: 0, vol: 1 }, ...body }, key)).then((answer) => answer.json());
  const pcm = await speak({ audio_setting: { format: 'pcm', sample_rate: 32000 } });
  assert.notEqual(Buffer.from(pcm.data.audio, 'hex').subarray(0, 4).toString('latin1'), 'RIFF');
  assert.deepEqual([pcm.extra_info.audio_format, pcm.extra_info.audio_sample_rate, pcm.extra_info.audio_channel], ['pcm', 8000, 1]);
  // A format under a name the service does not read is not heard: the answer is the default mp3.
  assert.equal((await speak({ audio_setting: { audio_type: 'wav' } })).extra_info.audio_format, 'mp3');
  const voice = { voice_id: 'male-john' };
  for (const bad of [{ model: '' }, { voice_setting: {} }, { audio_setting: { format: 'ogg' } }, { audio_setting: { sample_rate: 0 } },
    { voice_setting: { ...voice, pitch: 0.8 } }, { voice_setting: { ...voice, vol: 0 } }, { voice_setting: { ...voice, speed: 3 } }]) {
    assert.equal((await speak(bad)).base_resp.status_code, 2013, JSON.stringify(bad));
  }
});

test('ModelArts and Kling check their own credentials', async () => {
  const ma = bearer(FAKE_CREDENTIALS.modelarts.apiKey);
  const task = await (await fetch(`${fakes.bases.modelarts}/video/generations`, json({ model: 'Wan2.2-T2V-A14B', input: { prompt: 'p' } }, ma))).json();
  const reads = [];
  for (let i = 0; i < 3; i++) reads.push(await (await fetch(`${fakes.bases.modelarts}/video/generations/${task.id}`, { headers: ma })).json());
  assert.deepEqual(reads.map((r) => r.status), ['pending', 'running', 'succeeded']);
  assert.match(reads[2].output.video_url, /clip\.mp4$/);
  assert.equal((await fetch(`${fakes.bases.modelarts}/video/generations`, json({ model: 'm', input: { prompt: 'p' } }))).status, 401);

  const { accessKey, secretKey } = FAKE_CREDENTIALS.kling;
  const token = bearer(klingToken(accessKey, secretKey));
  const kling = await fetch(`${fakes.bases.kling}/images/generations`, json({ model_name: 'kling-v1', prompt: 'p', aspect_ratio: '1:1' }, token));
  assert.equal(kling.status, 200);
  const klingTask = (await kling.json()).data.task_id;
  assert.match(klingTask, /^kling-/);
  const klingReads = [];
  for (let i = 0; i < 3; i++) klingReads.push((await (await fetch(`${fakes.bases.kling}/images/generations/${klingTask}`, { headers: token })).json()).data);
  assert.deepEqual(klingReads.map((r) => r.task_status), ['submitted', 'processing', 'succeed']);
  assert.match(klingReads[2].task_result.images[0].url, /image\.png$/);
  assert.equal((await fetch(`${fakes.bases.kling}/videos/text2video/${klingTask}`, { headers: token })).status, 404);
  assert.equal((await fetch(`${fakes.bases.kling}/videos/text2video`, json({ prompt: 'p', duration: 5 }, token))).status, 400);
  assert.equal((await fetch(`${fakes.bases.kling}/videos/image2video`, json({ prompt: 'p' }, token))).status, 400);
  assert.equal((await fetch(`${fakes.bases.kling}/images/generations`, json({ prompt: 'p' }, bearer(klingToken(accessKey, 'other'))))).status, 401);
  assert.equal((await fetch(`${fakes.bases.kling}/images/generations`, json({ prompt: 'p' }))).status, 401);

});

test('another process can script the fakes and read the recordings over HTTP', async () => {
  const control = (action, body) => fetch(`${fakes.origin}/__fakes/${action}`, json(body));
  await control('script', { service: 'ark', path: '/api/v3/images/generations', status: 429, body: { message: 'too many' } });
  const limited = await fetch(`${fakes.bases.arkApi}/images/generations`, json({ prompt: 'p' }, bearer(ark.apiKey)));
  assert.equal(limited.status, 429);
  assert.equal((await limited.json()).message, 'too many');
  const recorded = await (await fetch(`${fakes.origin}/__fakes/requests?service=ark`)).json();
  assert.equal(recorded.length, 1);
  assert.equal(recorded[0].json.prompt, 'p');
  await control('reset', {});
  assert.deepEqual(await (await fetch(`${fakes.origin}/__fakes/requests`)).json(), []);
});

// The image and video services that take a bearer key: each answers a good request,
// refuses a wrong key and a wrong body shape, and walks its tasks to a result URL.
const bearerServices = [
  { service: 'openai', base: 'openaiImages', submit: '/images/generations',
    body: { model: 'gpt-image-1', prompt: 'cat', n: 1, size: '1536x1024', quality: 'high', unknown: 1 },
    bad: { size: '1792x1024' }, result: (a) => a.data[0].b64_json.startsWith('iVBOR') },
  { service: 'luma', base: 'luma', submit: '/generations', body: { prompt: 'wave', model: 'ray-2', aspect_ratio: '16:9', loop: false, unknown: 1 },
    bad: { model: undefined }, read: (id) => `/generations/${id}`, id: (a) => a.id, url: (r) => r.assets?.video },
  { service: 'luma', base: 'luma', submit: '/generations', body: { prompt: 'wave', model: 'ray-2', keyframes: { frame0: { type: 'image', url: 'https://a/b.png' } } },
    bad: { keyframes: { frame0: { url: 'https://a/b.png' } } }, read: (id) => `/generations/${id}`, id: (a) => a.id, url: (r) => r.assets?.video },
  { service: 'leonardo', base: 'leonardo', submit: '/generations',
    body: { prompt: 'cat', modelId: 'de7d3faf-762f-48e0-b3b7-9d0ac3a3fcf3', width: 1472, height: 832, num_images: 1, contrast: 3.5, unknown: 1 },
    bad: { width: 1920 }, read: (id) => `/generations/${id}`, id: (a) => a.sdGenerationJob.generationId,
    url: (r) => r.generations_by_pk.generated_images[0]?.url },
];

for (const row of bearerServices) {
  test(`${row.service} ${row.submit}: bearer key, request shape, result`, async () => {
    const key = FAKE_CREDENTIALS[row.service].apiKey;
    const base = fakes.bases[row.base];
    const post = (body, k = key) => fetch(`${base}${row.submit}`, json(body, bearer(k)));
    assert.equal((await post(row.body, 'wrong')).status, 401);
    assert.equal((await fetch(`${base}${row.submit}`, { method: 'POST', body: JSON.stringify(row.body) })).status, 401);
    assert.equal((await post({ ...row.body, ...row.bad })).status, 400);
    const good = await post(row.body);
    assert.ok(good.ok, `status ${good.status}`);
    const answer = await good.json();
    if (!row.read) return assert.ok(row.result(answer));
    const id = row.id(answer);
    let url;
    for (let reads = 0; reads < 5 && !url; reads += 1) {
      url = row.url(await (await fetch(`${base}${row.read(id)}`, { headers: bearer(key) })).json());
    }
    assert.match(url, /\/media\/(image\.png|clip\.mp4)$/);
  });
}

test('a bearer service task can be scripted to fail', async () => {
  fakes.taskPlan('luma', ['dreaming', { status: 'failed', error: 'content policy' }], 'video');
  const key = FAKE_CREDENTIALS.luma.apiKey;
  const { id } = await (await fetch(`${fakes.bases.luma}/generations`, json({ prompt: 'x', model: 'ray-2' }, bearer(key)))).json();
  const read = async () => (await fetch(`${fakes.bases.luma}/generations/${id}`, { headers: bearer(key) })).json();
  assert.equal((await read()).state, 'dreaming');
  assert.deepEqual(await read(), { id, generation_type: 'video', state: 'failed', failure_reason: 'content policy', assets: null });
});

test('Leonardo: v2 video generations are read where images are; the retired Motion 1.0 path is gone', async () => {
  const key = FAKE_CREDENTIALS.leonardo.apiKey;
  const v2 = fakes.bases.leonardo.replace(/\/v1$/, '/v2');
  const body = { model: 'hailuo-2_3', public: false, parameters: { prompt: 'wave', mode: 'RESOLUTION_1080', duration: 6, width: 1920, height: 1080 } };
  const refused = await fetch(`${v2}/generations`, json({ ...body, parameters: { ...body.parameters, duration: 10 } }, bearer(key)));
  assert.deepEqual([refused.status, (await refused.json()).code], [400, 'validation-failed']);
  assert.equal((await fetch(`${v2}/generations`, json(body, bearer('wrong')))).status, 401);
  const { generate } = await (await fetch(`${v2}/generations`, json(body, bearer(key)))).json();
  const read = async () => (await (await fetch(`${fakes.bases.leonardo}/generations/${generate.generationId}`, { headers: bearer(key) })).json()).generations_by_pk;
  assert.equal((await read()).status, 'PENDING');
  const done = await read();
  assert.equal(done.status, 'COMPLETE');
  assert.match(done.generated_images[0].motionMP4URL, /\/media\/clip\.mp4$/);
  assert.equal((await fetch(`${fakes.bases.leonardo}/generations-motion-svd`, json({ imageId: 'i' }, bearer(key)))).status, 404);
});

test('Firefly: a token from the identity service, then x-api-key and that bearer on every call', async () => {
  const { clientId, clientSecret } = FAKE_CREDENTIALS.firefly;
  const form = (fields) => ({ method: 'POST', headers: { 'content-type': 'application/x-www-form-urlencoded' }, body: new URLSearchParams(fields).toString() });
  const ask = (fields) => fetch(`${fakes.bases.fireflyIms}/ims/token/v3`, form({ grant_type: 'client_credentials', client_id: clientId, client_secret: clientSecret, scope: 'openid,AdobeID,firefly_api,ff_apis', ...fields }));
  const wrongSecret = await ask({ client_secret: 'nope' });
  assert.deepEqual([wrongSecret.status, await wrongSecret.json()], [401, { error: 'invalid_client', error_description: 'invalid client_secret parameter' }]);
  const issued = await (await ask({})).json();
  assert.equal(issued.token_type, 'bearer');
  assert.equal(issued.expires_in, 86399);

  const headers = { 'x-api-key': clientId, authorization: `Bearer ${issued.access_token}` };
  const submit = (body, extra = headers) => fetch(`${fakes.bases.firefly}/v3/images/generate-async`, json(body, extra));
  assert.equal((await submit({ prompt: 'cat' }, { ...headers, 'x-api-key': 'other' })).status, 403);
  assert.equal((await submit({ prompt: 'cat' }, { 'x-api-key': clientId, authorization: `Bearer ${clientSecret}` })).status, 401);
  assert.equal((await submit({ prompt: 'cat', size: { width: 1920, height: 1080 } })).status, 400);
  const accepted = await submit({ prompt: 'cat', size: { width: 2688, height: 1536 }, contentClass: 'photo', unknown: 1 });
  assert.equal(accepted.status, 202);
  const { jobId, statusUrl } = await accepted.json();
  assert.equal(statusUrl, `${fakes.bases.firefly}/v3/status/${jobId}`);
  const words = [];
  let last;
  for (let i = 0; i < 3; i += 1) {
    last = await (await fetch(statusUrl, { headers })).json();
    words.push(last.status);
  }
  assert.deepEqual(words, ['pending', 'running', 'succeeded']);
  assert.match(last.result.outputs[0].image.url, /\/media\/image\.png$/);

  const video = (extra) => fetch(`${fakes.bases.firefly}/v3/videos/generate`, json({ prompt: 'wave', sizes: [{ width: 1920, height: 1080 }] }, { ...headers, ...extra }));
  assert.equal((await video({})).status, 400);
  assert.equal((await video({ 'x-model-version': 'video1_standard' })).status, 202);
  const upload = await fetch(`${fakes.bases.firefly}/v2/storage/image`, { method: 'POST', headers: { ...headers, 'content-type': 'image/png' }, body: new Uint8Array([0x89, 0x50]) });
  assert.match((await upload.json()).images[0].id, /^[0-9a-f-]{36}$/);
});
