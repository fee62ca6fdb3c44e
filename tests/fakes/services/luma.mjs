// Luma Dream Machine API (mounted at /luma; its base is /luma/dream-machine/v1): video
// generations whose `state` walks pending, dreaming, completed.
import { checkShape, createTask, is, readTask, requireBearer, requireJson, resultUrl, taskState } from '../core/bearerService.mjs';

const refusal = (message) => ({ detail: message });

function create(ctx) {
  if (!requireBearer(ctx, { detail: 'Invalid API key' })) return;
  const body = requireJson(ctx, refusal);
  if (!body) return;
  const ok = checkShape(ctx, body, {
    prompt: is.nonEmptyText,
    referenceImage: is.optionalText,
    startImage: is.optionalText,
    endImage: is.optionalText,
    aspect_ratio: is.oneOf('1:1', '16:9', '9:16', '4:3', '3:4', '21:9', '9:21'),
    loop: is.boolean,
  }, refusal);
  if (!ok) return;
  const task = createTask(ctx.state, 'video', 'luma');
  return ctx.reply(201, { id: task.id, state: 'queued', created_at: new Date().toISOString() });
}

function read(ctx) {
  if (!requireBearer(ctx, { detail: 'Invalid API key' })) return;
  const found = readTask(ctx.state, ctx.params[0], ['video']);
  if (!found) return ctx.reply(404, refusal('Generation not found'));
  const { task, step } = found;
  const answer = { id: task.id, state: step.status, failure_reason: null };
  if (step.status === 'completed') answer.video = { url: resultUrl(ctx, 'video') };
  if (step.status === 'failed') answer.failure_reason = step.error ?? 'generation failed';
  return ctx.reply(200, answer);
}

export default {
  name: 'luma',
  mount: '/luma',
  createState: () => taskState({ video: ['pending', 'dreaming', 'completed'] }),
  routes: [
    { method: 'POST', path: '/dream-machine/v1/generations', handler: create },
    { method: 'GET', path: /^\/dream-machine\/v1\/generations\/([^/]+)$/, handler: read },
  ],
};
