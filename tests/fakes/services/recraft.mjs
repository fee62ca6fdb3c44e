// Recraft API (mounted at /recraft; its base is /recraft/v1): image jobs read at /images/<id>.
import { checkShape, createTask, is, readTask, requireBearer, requireJson, resultUrl, taskState } from '../core/bearerService.mjs';

const refusal = (message) => ({ code: 'invalid_request', message });
const SIZES = ['1024x1024', '768x1024', '1024x768', '1792x1024', '1024x1792'];

function generate(ctx) {
  if (!requireBearer(ctx, { code: 'not_authenticated', message: 'Not authenticated' })) return;
  const body = requireJson(ctx, refusal);
  if (!body) return;
  const ok = checkShape(ctx, body, {
    prompt: is.nonEmptyText,
    negative_prompt: is.optionalText,
    model: is.equals('recraft-v3'),
    style: is.nonEmptyText,
    size: is.oneOf(...SIZES),
    style_id: is.optionalText,
    colors: Array.isArray,
  }, refusal);
  if (!ok) return;
  const task = createTask(ctx.state, 'task', 'rc');
  return ctx.reply(200, { id: task.id, status: 'pending' });
}

function read(ctx) {
  if (!requireBearer(ctx, { code: 'not_authenticated', message: 'Not authenticated' })) return;
  const found = readTask(ctx.state, ctx.params[0], ['task']);
  if (!found) return ctx.reply(404, refusal('image not found'));
  const { task, step } = found;
  const answer = { id: task.id, status: step.status };
  if (step.status === 'completed' || step.status === 'succeeded') answer.data = [{ url: resultUrl(ctx, 'image') }];
  if (step.status === 'failed') answer.error = step.error ?? 'generation failed';
  return ctx.reply(200, answer);
}

export default {
  name: 'recraft',
  mount: '/recraft',
  createState: () => taskState({ task: ['processing', 'completed'] }),
  routes: [
    { method: 'POST', path: '/v1/images/generations', handler: generate },
    { method: 'GET', path: /^\/v1\/images\/([^/]+)$/, handler: read },
  ],
};
