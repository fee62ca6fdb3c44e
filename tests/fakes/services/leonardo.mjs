// Leonardo API (mounted at /leonardo; the card's base is /leonardo/api/rest/v1), after the public
// reference (read 2026-12-18): https://docs.leonardo.ai/reference/creategeneration (v1 image generations),
// https://docs.leonardo.ai/docs/hailuo-23 (v2 generations, the video model that replaced Motion 1.0) and
// https://docs.leonardo.ai/docs/deprecations-changes (Motion 1.0 at /generations-motion-svd retired 2026-06-17,
// so that path is not served). Both kinds are read at GET /v1/generations/<id> inside `generations_by_pk`
// (status PENDING, COMPLETE, FAILED; pictures at generated_images[].url, clips at .motionMP4URL).
// Bearer key; refusals {error, path, code}; unknown fields are ignored.
import { createTask, is, readTask, requireBearer, requireJson, resultUrl, taskState } from '../core/bearerService.mjs';

const refusal = (error, code = 'unexpected') => ({ error, path: '$', code });
const auth = (ctx) => requireBearer(ctx, refusal('Authentication hook unauthorized this request', 'access-denied'));
// Platform models (Phoenix 1.0, Lucid Origin, Lightning XL); the retired SD 1.5 era models are not among them.
const IMAGE_MODELS = ['de7d3faf-762f-48e0-b3b7-9d0ac3a3fcf3', '5c232a9e-9061-4777-980a-ddc8e65647c6', 'b24e16ff-06e3-43eb-8d33-4c419f36e1b7'];
const VIDEO_MODELS = ['hailuo-2_3', 'hailuo-2_3-fast'];
const side = (v) => v === undefined || (Number.isInteger(v) && v >= 32 && v <= 1536 && v % 8 === 0);

/** The first problem of a body, or null; the service names the field it could not take. */
function firstProblem(checks) {
  const bad = checks.find(([, ok]) => !ok);
  return bad ? bad[0] : null;
}

function refuse(ctx, field) {
  ctx.record.shapeProblems = [field];
  return ctx.reply(400, refusal(`Invalid value for ${field}`, 'validation-failed'));
}

function imageGeneration(ctx) {
  if (!auth(ctx)) return;
  const body = requireJson(ctx, (message) => refusal(message, 'validation-failed'));
  if (!body) return;
  const field = firstProblem([
    ['prompt', is.nonEmptyText(body.prompt)],
    ['modelId', body.modelId === undefined || IMAGE_MODELS.includes(body.modelId)],
    ['width', side(body.width)],
    ['height', side(body.height)],
    ['num_images', body.num_images === undefined || (Number.isInteger(body.num_images) && body.num_images >= 1 && body.num_images <= 8)],
    ['negative_prompt', is.optionalText(body.negative_prompt)],
  ]);
  if (field) return refuse(ctx, field);
  const task = createTask(ctx.state, 'task', 'leo', { result: 'image' });
  return ctx.reply(200, { sdGenerationJob: { generationId: task.id, apiCreditCost: 8 } });
}

function v2Generation(ctx) {
  if (!auth(ctx)) return;
  const body = requireJson(ctx, (message) => refusal(message, 'validation-failed'));
  if (!body) return;
  const p = is.record(body.parameters) ? body.parameters : {};
  const field = firstProblem([
    ['model', VIDEO_MODELS.includes(body.model)],
    ['parameters.prompt', is.nonEmptyText(p.prompt)],
    ['parameters.mode', p.mode === undefined || ['RESOLUTION_768', 'RESOLUTION_1080'].includes(p.mode)],
    ['parameters.duration', p.duration === undefined || (p.mode === 'RESOLUTION_1080' ? p.duration === 6 : [6, 10].includes(p.duration))],
    ['parameters.width', p.width === undefined || is.number(p.width)],
    ['parameters.height', p.height === undefined || is.number(p.height)],
  ]);
  if (field) return refuse(ctx, field);
  const task = createTask(ctx.state, 'task', 'leov', { result: 'video' });
  return ctx.reply(200, { generate: { generationId: task.id, cost: { amount: 120 } } });
}

function read(ctx) {
  if (!auth(ctx)) return;
  const found = readTask(ctx.state, ctx.params[0], ['task']);
  if (!found) return ctx.reply(200, { generations_by_pk: null });
  const { task, step } = found;
  const record = { id: task.id, status: step.status.toUpperCase(), generated_images: [] };
  if (step.status === 'complete') {
    const motion = task.result === 'video' ? resultUrl(ctx, 'video') : null;
    record.generated_images = [{ id: `img-${task.id}`, url: resultUrl(ctx, 'image'), nsfw: false, motionMP4URL: motion }];
  }
  return ctx.reply(200, { generations_by_pk: record });
}

export default {
  name: 'leonardo',
  mount: '/leonardo',
  createState: () => taskState({ task: ['pending', 'complete'] }),
  routes: [
    { method: 'POST', path: '/api/rest/v1/generations', handler: imageGeneration },
    { method: 'POST', path: '/api/rest/v2/generations', handler: v2Generation },
    { method: 'GET', path: /^\/api\/rest\/v1\/generations\/([^/]+)$/, handler: read },
  ],
};
