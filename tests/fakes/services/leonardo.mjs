// Leonardo API (mounted at /leonardo; its base is /leonardo/api/rest/v1): image generations,
// motion (image to video) generations from an earlier generation, both read at
// /generations/<id> inside `generations_by_pk`, with the service's upper-case words.
import { checkShape, createTask, is, readTask, requireBearer, requireJson, resultUrl, taskState } from '../core/bearerService.mjs';

const refusal = (message) => ({ error: message, path: '$', code: 'validation-failed' });
const auth = (ctx) => requireBearer(ctx, { error: 'Invalid token', code: 'invalid-jwt' });

function generations(ctx) {
  if (!auth(ctx)) return;
  const body = requireJson(ctx, refusal);
  if (!body) return;
  const ok = checkShape(ctx, body, {
    prompt: is.nonEmptyText,
    negative_prompt: is.optionalText,
    modelId: is.nonEmptyText,
    width: is.number,
    height: is.number,
    num_images: is.number,
    guidance_scale: is.number,
    steps: is.number,
    presetStyle: is.nonEmptyText,
    promptMagic: is.boolean,
    init_image: is.optionalText,
    imageInitStrength: (v, b) => (b.init_image === undefined ? v === undefined : is.number(v)),
  }, refusal);
  if (!ok) return;
  const task = createTask(ctx.state, 'task', 'leo', { result: 'image' });
  return ctx.reply(200, { sdGenerationJob: { generationId: task.id, apiCreditCost: 1 } });
}

function motion(ctx) {
  if (!auth(ctx)) return;
  const body = requireJson(ctx, refusal);
  if (!body) return;
  const ok = checkShape(ctx, body, { imageId: is.nonEmptyText, motionStrength: is.number, isVariation: is.boolean }, refusal);
  if (!ok) return;
  const task = createTask(ctx.state, 'task', 'leom', { result: 'video', imageId: body.imageId });
  return ctx.reply(200, { motionGenerationJob: { generationId: task.id, apiCreditCost: 25 } });
}

function read(ctx) {
  if (!auth(ctx)) return;
  const found = readTask(ctx.state, ctx.params[0], ['task']);
  if (!found) return ctx.reply(200, { generations_by_pk: null });
  const { task, step } = found;
  const record = { id: task.id, status: step.status.toUpperCase(), generated_images: [] };
  if (step.status === 'complete' || step.status === 'completed') {
    if (task.result === 'image') record.generated_images = [{ id: `img-${task.id}`, url: resultUrl(ctx, 'image') }];
    else record.generated_motion = { video: { url: resultUrl(ctx, 'video') } };
  }
  return ctx.reply(200, { generations_by_pk: record });
}

export default {
  name: 'leonardo',
  mount: '/leonardo',
  createState: () => taskState({ task: ['pending', 'complete'] }),
  routes: [
    { method: 'POST', path: '/api/rest/v1/generations', handler: generations },
    { method: 'POST', path: '/api/rest/v1/motion-svd', handler: motion },
    { method: 'GET', path: /^\/api\/rest\/v1\/generations\/([^/]+)$/, handler: read },
  ],
};
