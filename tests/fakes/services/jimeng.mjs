// Jimeng API (mounted at /jimeng): "Authorization: <ak>:<sk>".
import { createTask, readTask, taskState } from '../core/tasks.mjs';

function authorize(ctx) {
  const { ak, sk } = ctx.credentials;
  if (ctx.req.headers.authorization === `${ak}:${sk}`) return true;
  ctx.reply(401, { message: 'invalid access key or secret key' });
  return false;
}

function submit(kind) {
  return (ctx) => {
    if (!authorize(ctx)) return;
    const body = ctx.json ?? {};
    if (typeof body.prompt !== 'string') return ctx.reply(400, { message: 'prompt is required' });
    const task = createTask(ctx.state, 'task', 'jm', { result: kind });
    return ctx.reply(200, { task_id: task.id, status: 'pending' });
  };
}

function read(ctx) {
  if (!authorize(ctx)) return;
  const found = readTask(ctx.state, ctx.params[0], ['task']);
  if (!found) return ctx.reply(404, { message: 'task not found' });
  const { task, step } = found;
  const answer = { task_id: task.id, status: step.status };
  if (step.status === 'completed' || step.status === 'succeeded') {
    if (task.result === 'image') answer.image_url = ctx.media('image.png');
    else answer.video_url = ctx.media('clip.mp4');
  }
  if (step.status === 'failed') answer.error = step.error ?? 'generation failed';
  return ctx.reply(200, answer);
}

export default {
  name: 'jimeng',
  mount: '/jimeng',
  createState: () => taskState({ task: ['pending', 'running', 'succeeded'] }),
  routes: [
    { method: 'POST', path: '/api/jimeng/generation/image', handler: submit('image') },
    { method: 'POST', path: '/api/jimeng/generation/video', handler: submit('video') },
    { method: 'GET', path: /^\/api\/jimeng\/task\/([^/]+)$/, handler: read },
  ],
};
