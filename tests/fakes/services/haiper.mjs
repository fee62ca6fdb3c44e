// Haiper API (mounted at /haiper; its base is /haiper/v2): image and video jobs read at /tasks/<id>.
import { checkShape, createTask, is, readTask, requireBearer, requireJson, resultUrl, taskState } from '../core/bearerService.mjs';

const refusal = (message) => ({ status: 'error', message });

function submit(kind, checks) {
  return (ctx) => {
    if (!requireBearer(ctx, refusal('invalid api key'))) return;
    const body = requireJson(ctx, refusal);
    if (!body || !checkShape(ctx, body, checks, refusal)) return;
    const task = createTask(ctx.state, 'task', 'haiper', { result: kind });
    return ctx.reply(200, { id: task.id, status: 'pending' });
  };
}

function read(ctx) {
  if (!requireBearer(ctx, refusal('invalid api key'))) return;
  const found = readTask(ctx.state, ctx.params[0], ['task']);
  if (!found) return ctx.reply(404, refusal('task not found'));
  const { task, step } = found;
  const answer = { id: task.id, status: step.status };
  if (step.status === 'completed') answer.outputs = [{ media_url: resultUrl(ctx, task.result) }];
  if (step.status === 'failed') answer.error = step.error ?? 'generation failed';
  return ctx.reply(200, answer);
}

export default {
  name: 'haiper',
  mount: '/haiper',
  createState: () => taskState({ task: ['pending', 'processing', 'completed'] }),
  routes: [
    { method: 'POST', path: '/v2/image/generate', handler: submit('image', { prompt: is.text, aspect_ratio: is.nonEmptyText }) },
    { method: 'POST', path: '/v2/video/generate', handler: submit('video', { prompt: is.text, duration: is.number }) },
    { method: 'GET', path: /^\/v2\/tasks\/([^/]+)$/, handler: read },
  ],
};
