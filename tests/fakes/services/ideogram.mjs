// Ideogram API (mounted at /ideogram): image jobs read at /tasks/<id>.
import { checkShape, createTask, is, readTask, requireBearer, requireJson, resultUrl, taskState } from '../core/bearerService.mjs';

const refusal = (message) => ({ detail: message });
const RATIOS = ['1:1', '16:9', '9:16', '4:3', '3:4', '3:2', '2:3', '16:10', '10:16', '3:1', '1:3'];

function generate(ctx) {
  if (!requireBearer(ctx, refusal('Invalid API key'))) return;
  const body = requireJson(ctx, refusal);
  if (!body) return;
  const ok = checkShape(ctx, body, {
    prompt: is.nonEmptyText,
    negative_prompt: is.optionalText,
    aspect_ratio: is.oneOf(...RATIOS),
    model: is.oneOf('V_1', 'V_2', 'V_2_TURBO'),
    magic_prompt_option: is.oneOf('AUTO', 'ON', 'OFF'),
    seed: is.number,
    style_type: is.nonEmptyText,
    image: is.optionalText,
  }, refusal);
  if (!ok) return;
  const task = createTask(ctx.state, 'task', 'idg');
  return ctx.reply(200, { id: task.id, status: 'pending' });
}

function read(ctx) {
  if (!requireBearer(ctx, refusal('Invalid API key'))) return;
  const found = readTask(ctx.state, ctx.params[0], ['task']);
  if (!found) return ctx.reply(404, refusal('task not found'));
  const { task, step } = found;
  const answer = { id: task.id, status: step.status };
  if (step.status === 'completed' || step.status === 'succeeded') answer.images = [{ url: resultUrl(ctx, 'image') }];
  if (step.status === 'failed') answer.error = step.error ?? 'generation failed';
  return ctx.reply(200, answer);
}

export default {
  name: 'ideogram',
  mount: '/ideogram',
  createState: () => taskState({ task: ['processing', 'completed'] }),
  routes: [
    { method: 'POST', path: '/generate', handler: generate },
    { method: 'GET', path: /^\/tasks\/([^/]+)$/, handler: read },
  ],
};
