// Huawei ModelArts MaaS video API (mounted at /modelarts; its base is /modelarts/v1).
import { bearerToken, createTask, readTask, taskState } from '../core/tasks.mjs';

function authorize(ctx) {
  if (bearerToken(ctx.req) === ctx.credentials.apiKey) return true;
  ctx.reply(401, { error: { code: 'ModelArts.0203', message: 'Invalid token or API key.' } });
  return false;
}

function submit(ctx) {
  if (!authorize(ctx)) return;
  const body = ctx.json ?? {};
  if (!body.model) return ctx.reply(400, { error: { code: 'ModelArts.4001', message: 'model is required' } });
  if (typeof body.input?.prompt !== 'string') {
    return ctx.reply(400, { error: { code: 'ModelArts.4001', message: 'input.prompt is required' } });
  }
  const task = createTask(ctx.state, 'video', 'ma', { model: body.model });
  return ctx.reply(200, { id: task.id, task_id: task.id, status: 'pending', created: task.created });
}

function read(ctx) {
  if (!authorize(ctx)) return;
  const found = readTask(ctx.state, ctx.params[0], ['video']);
  if (!found) return ctx.reply(404, { error: { code: 'ModelArts.4004', message: 'task not found' } });
  const { task, step } = found;
  const answer = { id: task.id, model: task.model, status: step.status };
  if (step.status === 'succeeded' || step.status === 'completed') answer.output = { video_url: ctx.media('clip.mp4') };
  if (step.status === 'failed') answer.error = { code: 'ModelArts.5000', message: step.error ?? 'video generation failed' };
  return ctx.reply(200, answer);
}

export default {
  name: 'modelarts',
  mount: '/modelarts',
  createState: () => taskState({ video: ['pending', 'running', 'succeeded'] }),
  routes: [
    { method: 'POST', path: '/v1/video/generations', handler: submit },
    { method: 'GET', path: /^\/v1\/video\/generations\/([^/]+)$/, handler: read },
  ],
};
