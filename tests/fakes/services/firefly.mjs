// Adobe Firefly API (mounted at /firefly; its base is /firefly/v2): image and video jobs
// read at /tasks/<id>, whose outputs carry image.url or video.url.
import { checkShape, createTask, is, readTask, requireBearer, requireJson, resultUrl, taskState } from '../core/bearerService.mjs';

const refusal = (message) => ({ error_code: 'validation_error', message });
const auth = (ctx) => requireBearer(ctx, { error_code: 'unauthorized', message: 'Oauth token is not valid' });

function images(ctx) {
  if (!auth(ctx)) return;
  const body = requireJson(ctx, refusal);
  if (!body) return;
  const ok = checkShape(ctx, body, {
    prompt: is.nonEmptyText,
    negativePrompt: is.optionalText,
    size: is.size,
    content_class: is.oneOf('photo', 'art'),
    style: (v) => is.record(v) && typeof v.preset === 'string',
    initialImage: is.optionalText,
    imageStrength: (v, b) => (b.initialImage === undefined ? v === undefined : is.number(v)),
  }, refusal);
  if (!ok) return;
  const task = createTask(ctx.state, 'task', 'ff', { result: 'image' });
  return ctx.reply(202, { id: task.id, status: 'pending' });
}

function videos(ctx) {
  if (!auth(ctx)) return;
  const body = requireJson(ctx, refusal);
  if (!body) return;
  const ok = checkShape(ctx, body, {
    prompt: is.nonEmptyText,
    referenceImage: is.optionalText,
    duration: is.optionalNumber,
    aspectRatio: is.optionalText,
    style: (v) => is.record(v) && is.number(v.strength) && typeof v.reference === 'string',
  }, refusal);
  if (!ok) return;
  const task = createTask(ctx.state, 'task', 'ffv', { result: 'video' });
  return ctx.reply(202, { id: task.id, status: 'pending' });
}

function read(ctx) {
  if (!auth(ctx)) return;
  const found = readTask(ctx.state, ctx.params[0], ['task']);
  if (!found) return ctx.reply(404, refusal('job not found'));
  const { task, step } = found;
  const answer = { id: task.id, status: step.status };
  if (step.status === 'completed' || step.status === 'succeeded') {
    answer.outputs = [task.result === 'image' ? { image: { url: resultUrl(ctx, 'image') } } : { video: { url: resultUrl(ctx, 'video') } }];
  }
  if (step.status === 'failed') answer.error = step.error ?? 'generation failed';
  return ctx.reply(200, answer);
}

export default {
  name: 'firefly',
  mount: '/firefly',
  createState: () => taskState({ task: ['pending', 'running', 'succeeded'] }),
  routes: [
    { method: 'POST', path: '/v2/images/generate', handler: images },
    { method: 'POST', path: '/v2/videos/generate', handler: videos },
    { method: 'GET', path: /^\/v2\/tasks\/([^/]+)$/, handler: read },
  ],
};
