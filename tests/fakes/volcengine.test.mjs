// The Volcengine fakes (ARK images and video, the ARK key exchange, Jimeng) are strict
// the way the services are: published paths, credential schemes and required fields.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { FAKE_CREDENTIALS, startFakes } from './index.mjs';
import { canonicalQuery, expectedSignature } from './services/volcengine.mjs';

let fakes;
before(async () => {
  fakes = await startFakes();
});
after(() => fakes.close());
beforeEach(() => fakes.reset());

const ark = FAKE_CREDENTIALS.ark;
const jimengPair = { accessKey: FAKE_CREDENTIALS.jimeng.ak, secretKey: FAKE_CREDENTIALS.jimeng.sk };
const SEEDREAM = 'doubao-seedream-4-5-251128';
const SEEDANCE = 'doubao-seedance-1-5-pro-251215';
const PRO = 'doubao-seedream-5-0-pro-260628';

const post = (url, body, headers = {}) =>
  fetch(url, { method: 'POST', headers: { 'content-type': 'application/json', ...headers }, body: JSON.stringify(body) });
const bearer = (key) => ({ authorization: `Bearer ${key}` });
const read = async (response) => ({ status: response.status, body: await response.json() });

function xDateNow() {
  return new Date().toISOString().replace(/[-:]/g, '').replace(/\.\d{3}/, '');
}

// A request signed as the host signs it, with the verifier checked against the vectors below.
function signedPost(url, body, pair, scope) {
  const target = new URL(url);
  const text = JSON.stringify(body);
  const xDate = xDateNow();
  const headers = { 'content-type': 'application/json', host: target.host, 'x-date': xDate };
  const signedHeaders = 'content-type;host;x-date';
  const signature = expectedSignature({
    method: 'POST', host: target.host, path: target.pathname, search: target.search, headers, signedHeaders,
    body: text, xDate, secretKey: pair.secretKey, ...scope,
  });
  return fetch(url, {
    method: 'POST',
    headers: { ...headers, authorization: `HMAC-SHA256 Credential=${pair.accessKey}/${xDate.slice(0, 8)}/${scope.region}/${scope.service}/request, SignedHeaders=${signedHeaders}, Signature=${signature}` },
    body: text,
  });
}

test('the signature check agrees with the shared vectors (the reference\'s worked example first)', () => {
  const vectors = JSON.parse(readFileSync(new URL('../vectors/volc-signature.json', import.meta.url), 'utf8'));
  assert.match(vectors.cases[0].source, /^published/);
  for (const c of vectors.cases) {
    const headers = { 'content-type': c.contentType, host: c.host, 'x-content-sha256': c.bodySha256, 'x-date': c.xDate };
    const signature = expectedSignature({
      method: c.method, host: c.host, path: c.path, search: `?${c.query}`, headers,
      signedHeaders: c.signedHeaders, body: c.body, xDate: c.xDate,
      secretKey: c.secretKey, region: c.region, service: c.service,
    });
    assert.equal(signature, c.signature, c.name);
  }
  for (const q of vectors.queries) assert.equal(canonicalQuery(q.query), q.canonical, q.query);
});

test('ARK images: lowercase fields, bearer only, sizes within the model\'s range, synchronous data[].url', async () => {
  const url = `${fakes.bases.arkApi}/images/generations`;
  const ok = await read(await post(url, { model: SEEDREAM, prompt: 'cat', size: '2560x1440', watermark: false, seed: 7 }, bearer(ark.apiKey)));
  assert.equal(ok.status, 200);
  assert.match(ok.body.data[0].url, /\/media\/image\.png$/);
  const group = await read(await post(url, {
    model: SEEDREAM, prompt: 'a story', size: '2K', image: ['data:image/png;base64,AAAA'], sequential_image_generation: 'auto',
    sequential_image_generation_options: { max_images: 3 }, response_format: 'b64_json',
  }, bearer(ark.apiKey)));
  assert.equal(group.body.data.length, 3);
  assert.ok(group.body.data.every((item) => item.b64_json && !item.url));

  const refusals = [
    [{ model: SEEDREAM, Prompt: 'capitalised fields do not arrive' }, 400, 'MissingParameter'],
    [{ model: SEEDREAM, prompt: 'p', size: '1920x1080' }, 400, 'InvalidParameter'],
    [{ model: SEEDREAM, prompt: 'p', size: '1K' }, 400, 'InvalidParameter'],
    [{ model: '', prompt: 'p' }, 400, 'MissingParameter'],
    [{ model: 'doubao-seedream-5-0', prompt: 'p' }, 404, 'InvalidEndpointOrModel.NotFound'],
    [{ model: SEEDREAM, prompt: 'p', sequential_image_generation: 'on' }, 400, 'InvalidParameter'],
    // Seedream 5.0 Pro: 1K to 2K, at most ten references, no groups.
    [{ model: PRO, prompt: 'p', size: '4K' }, 400, 'InvalidParameter'],
    [{ model: PRO, prompt: 'p', size: '4096x4096' }, 400, 'InvalidParameter'],
    [{ model: PRO, prompt: 'p', sequential_image_generation: 'auto' }, 400, 'InvalidParameter'],
    [{ model: PRO, prompt: 'p', image: Array(11).fill('https://a/r.png') }, 400, 'InvalidParameter'],
  ];
  for (const [body, status, code] of refusals) {
    const refused = await read(await post(url, body, bearer(ark.apiKey)));
    assert.equal(refused.status, status, JSON.stringify(body));
    assert.equal(refused.body.error.code, code, JSON.stringify(body));
  }
  // An older model takes smaller sizes; an endpoint id stands for any model.
  assert.equal((await post(url, { model: 'doubao-seedream-4-0-250828', prompt: 'p', size: '1280x720' }, bearer(ark.apiKey))).status, 200);
  assert.equal((await post(url, { model: 'ep-20250101000000-abcde', prompt: 'p', size: '1K' }, bearer(ark.apiKey))).status, 200);
  assert.equal((await post(url, { model: PRO, prompt: 'p', size: '1.5K' }, bearer(ark.apiKey))).status, 200);

  for (const headers of [{}, bearer('wrong'), { authorization: `${ark.accessKey}:${ark.secretKey}` }]) {
    const denied = await read(await post(url, { model: SEEDREAM, prompt: 'p' }, headers));
    assert.equal(denied.status, 401);
    assert.equal(denied.body.error.code, 'AuthenticationError');
  }
  // Image generation answers at once: there is no task to read.
  assert.equal((await fetch(`${url}/img-1`, { headers: bearer(ark.apiKey) })).status, 404);
});

test('ARK video: content items with roles, top-level settings echoed by the read, tasks to their end', async () => {
  const url = `${fakes.bases.arkApi}/contents/generations/tasks`;
  const submitted = await read(await post(url, {
    model: SEEDANCE,
    content: [{ type: 'text', text: 'waves' }, { type: 'image_url', image_url: { url: 'data:image/png;base64,AAAA' }, role: 'first_frame' }],
    duration: 10, resolution: '1080p', ratio: '16:9', seed: 42, watermark: false, generate_audio: true,
  }, bearer(ark.apiKey)));
  assert.equal(submitted.status, 200);
  const readTask = async (id) => read(await fetch(`${url}/${id}`, { headers: bearer(ark.apiKey) }));
  const statuses = [];
  let last;
  for (let i = 0; i < 3; i += 1) {
    last = (await readTask(submitted.body.id)).body;
    statuses.push(last.status);
  }
  assert.deepEqual(statuses, ['queued', 'running', 'succeeded']);
  assert.match(last.content.video_url, /\/media\/clip\.mp4$/);
  assert.deepEqual([last.duration, last.resolution, last.seed], [10, '1080p', 42]);

  // Settings under a name the service does not know do not arrive.
  const nested = await read(await post(url, { model: SEEDANCE, content: [{ type: 'text', text: 'x' }], params: { duration: 10 } }, bearer(ark.apiKey)));
  assert.equal((await readTask(nested.body.id)).body.duration, 5);

  fakes.taskPlan('ark', ['cancelled'], 'video');
  const cancelled = await read(await post(url, { model: SEEDANCE, content: [{ type: 'text', text: 'x' }] }, bearer(ark.apiKey)));
  assert.equal((await readTask(cancelled.body.id)).body.status, 'cancelled');

  const refusals = [
    [{ model: SEEDANCE, content: [] }, 400, 'MissingParameter'],
    [{ model: SEEDANCE, content: [{ type: 'image_url', image_url: { url: 'u' }, role: 'middle_frame' }] }, 400, 'InvalidParameter'],
    [{ model: SEEDANCE, content: [{ type: 'text', text: 'x' }], duration: 3 }, 400, 'InvalidParameter'],
    [{ model: SEEDANCE, content: [{ type: 'text', text: 'x' }], resolution: '4k' }, 400, 'InvalidParameter'],
    [{ model: 'doubao-seedance-1-0-pro-250528', content: [{ type: 'text', text: 'x' }], generate_audio: true }, 400, 'InvalidParameter'],
    [{ model: 'Doubao-Seedance-1.5-pro-251215', content: [{ type: 'text', text: 'x' }] }, 404, 'InvalidEndpointOrModel.NotFound'],
  ];
  for (const [body, status, code] of refusals) {
    const refused = await read(await post(url, body, bearer(ark.apiKey)));
    assert.equal(refused.status, status, JSON.stringify(body));
    assert.equal(refused.body.error.code, code, JSON.stringify(body));
  }
  assert.equal((await readTask('cgt-unknown')).status, 404);
});

test('the ARK key exchange: a signed GetApiKey issues a key for its endpoints; a bad signature is refused', async () => {
  const url = `${fakes.bases.volcOpenapi}/?Action=GetApiKey&Version=2024-01-01`;
  const endpoint = 'ep-20250101000000-abcde';
  const body = { DurationSeconds: 3600, ResourceType: 'endpoint', ResourceIds: [endpoint] };
  const issued = await read(await signedPost(url, body, ark, { region: 'cn-beijing', service: 'ark' }));
  assert.equal(issued.status, 200);
  const { ApiKey: key, ExpiredTime: expires } = issued.body.Result;
  assert.ok(expires > Date.now() / 1000 + 3500);
  const images = `${fakes.bases.arkApi}/images/generations`;
  assert.equal((await post(images, { model: endpoint, prompt: 'p' }, bearer(key))).status, 200);
  assert.equal((await post(images, { model: 'ep-20250101000000-other', prompt: 'p' }, bearer(key))).status, 403);

  const refusals = [
    [signedPost(url, body, { ...ark, secretKey: 'wrong' }, { region: 'cn-beijing', service: 'ark' }), 401, 'SignatureDoesNotMatch'],
    [signedPost(url, body, { ...ark, accessKey: 'AKLTother' }, { region: 'cn-beijing', service: 'ark' }), 401, 'InvalidAccessKey'],
    [post(url, body), 401, 'MissingAuthenticationToken'],
    [signedPost(url, { ResourceType: 'endpoint', ResourceIds: [endpoint] }, ark, { region: 'cn-beijing', service: 'ark' }), 400, 'MissingParameter'],
    [signedPost(`${fakes.bases.volcOpenapi}/?Action=ListEndpoints&Version=2024-01-01`, body, ark, { region: 'cn-beijing', service: 'ark' }), 404, 'InvalidActionOrVersion'],
  ];
  for (const [pending, status, code] of refusals) {
    const refused = await read(await pending);
    assert.equal(refused.status, status, code);
    assert.equal(refused.body.ResponseMetadata.Error.Code, code);
  }
});

test('Jimeng: signed submissions and reads, in_queue to done, failures with the service code', async () => {
  const submitUrl = `${fakes.bases.jimeng}/?Action=CVSync2AsyncSubmitTask&Version=2022-08-31`;
  const resultUrl = `${fakes.bases.jimeng}/?Action=CVSync2AsyncGetResult&Version=2022-08-31`;
  const scope = { region: 'cn-north-1', service: 'cv' };
  const submitted = await read(await signedPost(submitUrl, { req_key: 'jimeng_t2i_v40', prompt: 'cat', image_urls: ['https://x/1.png'] }, jimengPair, scope));
  assert.equal(submitted.status, 200);
  assert.equal(submitted.body.code, 10000);
  const taskId = submitted.body.data.task_id;
  const reads = [];
  for (let i = 0; i < 3; i += 1) {
    reads.push((await read(await signedPost(resultUrl, { req_key: 'jimeng_t2i_v40', task_id: taskId, req_json: '{"return_url":true}' }, jimengPair, scope))).body.data);
  }
  assert.deepEqual(reads.map((data) => data.status), ['in_queue', 'generating', 'done']);
  assert.match(reads[2].image_urls[0], /\/media\/image\.png$/);

  const video = await read(await signedPost(submitUrl, { req_key: 'jimeng_ti2v_v30_pro', prompt: 'waves', frames: 241, aspect_ratio: '9:16' }, jimengPair, scope));
  fakes.taskPlan('jimeng', [{ status: 'failed', code: 50516 }], 'video');
  const failing = await read(await signedPost(submitUrl, { req_key: 'jimeng_ti2v_v30_pro', prompt: 'x' }, jimengPair, scope));
  const refused = await read(await signedPost(resultUrl, { req_key: 'jimeng_ti2v_v30_pro', task_id: failing.body.data.task_id }, jimengPair, scope));
  assert.equal(refused.status, 400);
  assert.deepEqual([refused.body.code, refused.body.message, refused.body.data], [50516, 'Post Video Risk Not Pass', null]);
  const unknown = await read(await signedPost(resultUrl, { req_key: 'jimeng_ti2v_v30_pro', task_id: 'nope' }, jimengPair, scope));
  assert.equal(unknown.body.data.status, 'not_found');
  assert.ok(video.body.data.task_id);

  const wrong = [
    [signedPost(submitUrl, { req_key: 'jimeng_t2i_v40' }, jimengPair, scope), 400, 50400],
    [signedPost(submitUrl, { req_key: 'jimeng_ti2v_v30_pro', prompt: 'x', frames: 100 }, jimengPair, scope), 400, 50400],
    [signedPost(submitUrl, { req_key: 'jimeng-v2', prompt: 'x' }, jimengPair, scope), 400, 50400],
  ];
  for (const [pending, status, code] of wrong) {
    const answer = await read(await pending);
    assert.deepEqual([answer.status, answer.body.code], [status, code]);
  }
  // The old "<AK>:<SK>" header, or a signature for another service, is refused by the gateway.
  const plain = await read(await post(submitUrl, { req_key: 'jimeng_t2i_v40', prompt: 'p' }, { authorization: `${jimengPair.accessKey}:${jimengPair.secretKey}` }));
  assert.equal(plain.status, 401);
  assert.equal(plain.body.ResponseMetadata.Error.Code, 'MissingSignature');
  const otherScope = await read(await signedPost(submitUrl, { req_key: 'jimeng_t2i_v40', prompt: 'p' }, jimengPair, { region: 'cn-beijing', service: 'ark' }));
  assert.equal(otherScope.body.ResponseMetadata.Error.Code, 'MissingRequestInfo');
  assert.equal((await read(await post(`${fakes.bases.jimeng}/api/jimeng/generation/image`, { prompt: 'p' }))).status, 404);
});
