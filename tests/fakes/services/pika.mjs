// Pika API (mounted at /pika): video generation jobs read at /jobs/<id>.
import { checkShape, createTask, is, readTask, requireBearer, requireJson, resultUrl, taskState } from '../core/bearerService.mjs';

const refusal = (message) => ({ error: message });
const cameraWords = (v) => is.record(v) && ['pan', 'tilt', 'rotate', 'zoom'].every((k) => typeof v[k] === 'string');

function generate(ctx) {
  if (!requireBearer(ctx, { error: 'Unauthorized' })) return;
  const body = requireJson(ctx, refusal);
  if (!body) return;
  const ok = checkShape(ctx, body, {
    prompt: is.nonEmptyText,
    negative_prompt: is.optionalText,
    image: is.optionalText,
    start_image: is.optionalText,
    end_image: is.optionalText,
    aspect_ratio: is.optionalText,
    duration: is.optionalNumber,
    camera: cameraWords,
    parameters: (v) => is.record(v) && is.number(v.guidance_scale) && is.number(v.motion),
  }, refusal);
  if (!ok) return;
  const task = createTask(ctx.state, 'video', 'pika');
  return ctx.reply(200, { id: task.id, status: 'queued' });
}

function job(ctx) {
  if (!requireBearer(ctx, { error: 'Unauthorized' })) return;
  const found = readTask(ctx.state, ctx.params[0], ['video']);
  if (!found) return ctx.reply(404, refusal('job not found'));
  const { task, step } = found;
  const answer = { id: task.id, status: step.status, progress: step.progress ?? 0 };
  if (step.status === 'completed') answer.video_url = resultUrl(ctx, 'video');
  if (step.status === 'failed') answer.error = step.error ?? 'generation failed';
  return ctx.reply(200, answer);
}

export default {
  name: 'pika',
  mount: '/pika',
  createState: () => taskState({ video: ['processing', 'completed'] }),
  routes: [
    { method: 'POST', path: '/generate', handler: generate },
    { method: 'GET', path: /^\/jobs\/([^/]+)$/, handler: job },
  ],
};
