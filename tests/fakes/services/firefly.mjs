// Adobe Firefly API (mounted at /firefly, its base), after the public reference (read 2026-12-18):
// https://developer.adobe.com/firefly-services/docs/firefly-api/guides/how-tos/using-async-apis and the
// Generate Video API: every call carries x-api-key (the client id) and an IMS bearer token issued to it
// (see firefly-ims.mjs). POST /v3/images/generate-async {prompt, numVariations, size {width, height},
// contentClass, negativePrompt, style|structure {imageReference {source {url | uploadId}}, strength}} and
// POST /v3/videos/generate (x-model-version video1_standard; {prompt, sizes, image {conditions}}) answer
// 202 {jobId, statusUrl, cancelUrl}; GET /v3/status/<jobId> walks pending, running, succeeded (or failed)
// with result.outputs[].image.url or .video.url; POST /v2/storage/image stores picture bytes -> {images [{id}]}.
// Refusals {error_code, message}; unknown fields are ignored.
import { randomUUID } from 'node:crypto';
import { createTask, is, readTask, resultUrl, taskState } from '../core/bearerService.mjs';
import { bearerToken } from '../core/tasks.mjs';
import { issuedTokens } from './firefly-ims.mjs';

const refuse = (ctx, status, code, message) => ctx.reply(status, { error_code: code, message });
const IMAGE_SIZES = ['2048x2048', '2304x1792', '1792x2304', '2688x1536', '1344x768', '1152x896', '896x1152', '1024x1024'];
const VIDEO_SIZES = ['1920x1080', '1280x720', '960x540', '1080x1920', '720x1280', '540x960', '1080x1080', '720x720', '540x540'];
const sizeText = (v) => (is.record(v) ? `${v.width}x${v.height}` : '');

function authorize(ctx) {
  if (ctx.req.headers['x-api-key'] !== ctx.credentials.clientId) {
    ctx.record.authProblem = ctx.req.headers['x-api-key'] ? 'wrong api key' : 'no x-api-key';
    refuse(ctx, 403, '403003', 'Api Key is invalid');
    return false;
  }
  const issued = issuedTokens.get(bearerToken(ctx.req) ?? '');
  if (!issued || issued.clientId !== ctx.credentials.clientId || issued.expiresAt < Date.now()) {
    ctx.record.authProblem = ctx.req.headers.authorization ? 'token not valid' : 'no Authorization header';
    refuse(ctx, 401, '401013', 'Oauth token is not valid');
    return false;
  }
  ctx.record.auth = 'ims-bearer';
  return true;
}

function jsonBody(ctx) {
  if (!(ctx.req.headers['content-type'] ?? '').startsWith('application/json') || !is.record(ctx.json)) {
    refuse(ctx, 400, 'validation_error', 'request body must be a JSON object');
    return null;
  }
  return ctx.json;
}

const isSource = (s) => is.record(s) && ((typeof s.url === 'string' && /^https?:\/\//.test(s.url)) || is.nonEmptyText(s.uploadId));
const isGuide = (g) => g === undefined || (is.record(g) && is.record(g.imageReference) && isSource(g.imageReference.source));

function invalid(ctx, field) {
  ctx.record.shapeProblems = [field];
  return refuse(ctx, 400, 'validation_error', `request body is invalid: ${field}`);
}

function accepted(ctx, result) {
  const task = createTask(ctx.state, 'task', 'urn:ff:jobs:fake', { result });
  const at = (verb) => `${ctx.origin}/firefly/v3/${verb}/${task.id}`;
  return ctx.reply(202, { jobId: task.id, statusUrl: at('status'), cancelUrl: at('cancel') });
}

function images(ctx) {
  if (!authorize(ctx)) return;
  const body = jsonBody(ctx);
  if (!body) return;
  if (!is.nonEmptyText(body.prompt) || body.prompt.length > 1024) return invalid(ctx, 'prompt');
  if (body.size !== undefined && !IMAGE_SIZES.includes(sizeText(body.size))) return invalid(ctx, 'size');
  if (body.numVariations !== undefined && !(Number.isInteger(body.numVariations) && body.numVariations >= 1 && body.numVariations <= 4)) return invalid(ctx, 'numVariations');
  if (body.contentClass !== undefined && !['photo', 'art'].includes(body.contentClass)) return invalid(ctx, 'contentClass');
  if (!is.optionalText(body.negativePrompt)) return invalid(ctx, 'negativePrompt');
  if (!isGuide(body.style)) return invalid(ctx, 'style');
  if (!isGuide(body.structure)) return invalid(ctx, 'structure');
  return accepted(ctx, 'image');
}

function videos(ctx) {
  if (!authorize(ctx)) return;
  if (ctx.req.headers['x-model-version'] !== 'video1_standard') return invalid(ctx, 'x-model-version');
  const body = jsonBody(ctx);
  if (!body) return;
  if (!is.nonEmptyText(body.prompt)) return invalid(ctx, 'prompt');
  if (body.sizes !== undefined && !(Array.isArray(body.sizes) && body.sizes.length === 1 && VIDEO_SIZES.includes(sizeText(body.sizes[0])))) {
    return invalid(ctx, 'sizes');
  }
  const conditions = body.image?.conditions;
  if (body.image !== undefined && !(Array.isArray(conditions) && conditions.length > 0 &&
    conditions.every((c) => is.record(c) && [0, 1].includes(c.placement?.position) && isSource(c.source)))) {
    return invalid(ctx, 'image');
  }
  return accepted(ctx, 'video');
}

function status(ctx) {
  if (!authorize(ctx)) return;
  const found = readTask(ctx.state, ctx.params[0], ['task']);
  if (!found) return refuse(ctx, 404, 'not_found', 'job not found');
  const { task, step } = found;
  const answer = { jobId: task.id, status: step.status };
  if (step.status === 'succeeded') {
    const output = task.result === 'image' ? { seed: 1234, image: { url: resultUrl(ctx, 'image') } } : { seed: 1234, video: { url: resultUrl(ctx, 'video') } };
    answer.result = { outputs: [output] };
  }
  if (step.status === 'failed') {
    answer.error_code = 'generation_failed';
    answer.message = step.error ?? 'generation failed';
  }
  return ctx.reply(200, answer);
}

function storage(ctx) {
  if (!authorize(ctx)) return;
  const type = (ctx.req.headers['content-type'] ?? '').split(';')[0];
  if (!['image/png', 'image/jpeg', 'image/webp'].includes(type)) return refuse(ctx, 415, 'unsupported_media_type', 'image must be png, jpeg or webp');
  if (ctx.body.length === 0) return refuse(ctx, 400, 'validation_error', 'image is empty');
  ctx.record.uploadedBytes = ctx.body.length;
  return ctx.reply(200, { images: [{ id: randomUUID() }] });
}

export default {
  name: 'firefly',
  mount: '/firefly',
  createState: () => taskState({ task: ['pending', 'running', 'succeeded'] }),
  routes: [
    { method: 'POST', path: '/v3/images/generate-async', handler: images },
    { method: 'POST', path: '/v3/videos/generate', handler: videos },
    { method: 'GET', path: /^\/v3\/status\/([^/]+)$/, handler: status },
    { method: 'POST', path: '/v2/storage/image', handler: storage },
  ],
};
