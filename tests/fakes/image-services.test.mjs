// The strict Stability AI, Ideogram and Recraft fakes: each takes its published request, refuses a wrong
// credential scheme and a missing required field the way the service does, answers an unknown path 404,
// and ignores fields it does not know.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { FAKE_CREDENTIALS, startFakes } from './index.mjs';

let fakes;
before(async () => {
  fakes = await startFakes();
});
after(() => fakes.close());
beforeEach(() => fakes.reset());

const picture = () => new Blob([Buffer.from('png bytes')], { type: 'image/png' });
function form(fields) {
  const body = new FormData();
  for (const [name, value] of Object.entries(fields)) {
    if (value instanceof Blob) body.append(name, value, 'p.png');
    else body.append(name, String(value));
  }
  return body;
}
const key = (service) => FAKE_CREDENTIALS[service].apiKey;
const bearer = (service) => ({ authorization: `Bearer ${key(service)}` });
const post = (url, headers, body) => fetch(url, { method: 'POST', headers, body });
const asJson = (headers, body) => ({ headers: { ...headers, 'content-type': 'application/json' }, body: JSON.stringify(body) });

const rows = [
  {
    name: 'Stability core',
    url: () => `${fakes.bases.stability}/v2beta/stable-image/generate/core`,
    send: (headers, fields) => post(`${fakes.bases.stability}/v2beta/stable-image/generate/core`, { ...headers, accept: 'application/json' }, form(fields)),
    credential: bearer('stability'), wrongScheme: { authorization: key('stability') },
    good: { prompt: 'cat', aspect_ratio: '16:9', output_format: 'png', unknown_field: 'x' }, missing: { aspect_ratio: '16:9' },
    bad: { prompt: 'cat', aspect_ratio: '4:3' }, refusal: (a) => a.name === 'bad_request' && a.errors.length === 1,
    result: (a) => a.image.startsWith('iVBOR') && a.finish_reason === 'SUCCESS',
  },
  {
    name: 'Stability sd3 image-to-image',
    send: (headers, fields) => post(`${fakes.bases.stability}/v2beta/stable-image/generate/sd3`, { ...headers, accept: 'application/json' }, form(fields)),
    credential: bearer('stability'), wrongScheme: { 'x-api-key': key('stability') },
    good: { prompt: 'cat', model: 'sd3.5-large', mode: 'image-to-image', image: picture(), strength: 0.5 },
    missing: { prompt: 'cat', model: 'sd3.5-large', mode: 'image-to-image', image: picture() },
    bad: { prompt: 'cat', model: 'sd3', mode: 'text-to-image' }, refusal: (a) => /^strength|^model/.test(a.errors[0]),
    result: (a) => a.image.startsWith('iVBOR'),
  },
  {
    name: 'Ideogram 3.0 generate',
    send: (headers, fields) => post(`${fakes.bases.ideogram}/v1/ideogram-v3/generate`, headers, form(fields)),
    credential: { 'api-key': key('ideogram') }, wrongScheme: bearer('ideogram'),
    good: { prompt: 'cat', aspect_ratio: '16x9', rendering_speed: 'TURBO', extra: 1 }, missing: { aspect_ratio: '16x9' },
    bad: { prompt: 'cat', aspect_ratio: '16:9' }, refusal: (a) => typeof a.detail === 'string',
    result: (a) => /\/media\/image\.png$/.test(a.data[0].url) && a.data[0].is_image_safe === true,
  },
  {
    name: 'Ideogram 3.0 remix',
    send: (headers, fields) => post(`${fakes.bases.ideogram}/v1/ideogram-v3/remix`, headers, form(fields)),
    credential: { 'api-key': key('ideogram') }, wrongScheme: bearer('ideogram'),
    good: { prompt: 'cat', image: picture(), image_weight: 40 }, missing: { prompt: 'cat' },
    bad: { prompt: 'cat', image: picture(), image_weight: 0 }, refusal: (a) => typeof a.detail === 'string',
    result: (a) => /\/media\/image\.png$/.test(a.data[0].url),
  },
  {
    name: 'Recraft generations',
    send: (headers, fields) => post(`${fakes.bases.recraft}/images/generations`, ...Object.values(asJson(headers, fields))),
    credential: bearer('recraft'), wrongScheme: { 'api-key': key('recraft') },
    good: { prompt: 'cat', model: 'recraftv3', style: 'digital_illustration', size: '1820x1024', colors: [] },
    missing: { model: 'recraftv3' }, bad: { prompt: 'cat', model: 'recraftv3', style: 'realistic_image', style_id: '229b2a75-05e4-4580-85f9-b47ee521a00d' },
    refusal: (a) => a.code === 'invalid_request' && /mutually exclusive/.test(a.message),
    result: (a) => /\/media\/image\.png$/.test(a.data[0].url) && typeof a.data[0].image_id === 'string',
  },
  {
    name: 'Recraft image to image',
    send: (headers, fields) => post(`${fakes.bases.recraft}/images/imageToImage`, headers, form(fields)),
    credential: bearer('recraft'), wrongScheme: {},
    good: { prompt: 'cat', image: picture(), strength: 0.4, model: 'recraftv3' }, missing: { prompt: 'cat', image: picture() },
    bad: { prompt: 'cat', image: picture(), strength: 2 }, refusal: (a) => /strength/.test(a.message),
    result: (a) => /\/media\/image\.png$/.test(a.data[0].url),
  },
];

for (const row of rows) {
  test(`${row.name}: the published request is answered; a wrong scheme, a missing field and a bad value are refused`, async () => {
    const good = await row.send(row.credential, row.good);
    assert.equal(good.status, 200);
    assert.ok(row.result(await good.json()));
    assert.equal((await row.send(row.wrongScheme, row.good)).status, 401);
    assert.equal((await row.send(row.credential, row.missing)).status, 400);
    const bad = await row.send(row.credential, row.bad);
    assert.equal(bad.status, 400);
    assert.ok(row.refusal(await bad.json()));
  });
}

test('the old paths and the retired video API are unknown: 404', async () => {
  for (const url of [
    `${fakes.bases.stability}/v1/generation/stable-diffusion-3/text-to-image`,
    `${fakes.bases.stability}/v2beta/image-to-video`,
    `${fakes.bases.recraft}/images/rc-1`,
    `${fakes.bases.ideogram}/tasks/idg-1`,
  ]) {
    const answer = await fetch(url, { method: url.includes('/images/rc-') || url.includes('/tasks/') ? 'GET' : 'POST', headers: bearer('stability') });
    assert.equal(answer.status, 404, url);
  }
});

test('Stability answers the picture itself when JSON is not asked for', async () => {
  const answer = await post(`${fakes.bases.stability}/v2beta/stable-image/generate/ultra`, bearer('stability'), form({ prompt: 'cat' }));
  assert.equal(answer.status, 200);
  assert.equal(answer.headers.get('content-type'), 'image/png');
  assert.equal(answer.headers.get('finish-reason'), 'SUCCESS');
});

test('Stability refuses a JSON body: the service reads forms only', async () => {
  const answer = await post(`${fakes.bases.stability}/v2beta/stable-image/generate/core`, { ...bearer('stability'), 'content-type': 'application/json' },
    JSON.stringify({ prompt: 'cat' }));
  assert.equal(answer.status, 400);
});

test('Ideogram still takes the legacy JSON request wrapped in image_request', async () => {
  const headers = { 'api-key': key('ideogram'), 'content-type': 'application/json' };
  const answer = await post(`${fakes.bases.ideogram}/generate`, headers, JSON.stringify({ image_request: { prompt: 'cat', model: 'V_2' } }));
  assert.equal(answer.status, 200);
  assert.equal((await post(`${fakes.bases.ideogram}/generate`, headers, JSON.stringify({ prompt: 'cat' }))).status, 422);
});
