// Stability AI API (mounted at /stability; its base is /stability/v1): SD3 text to image
// answered at once as base64 artifacts, image to video as a task read at its result path.
import { checkShape, createTask, is, pngBase64, readTask, requireBearer, requireJson, resultUrl, taskState } from '../core/bearerService.mjs';

const RATIOS = ['16:9', '1:1', '21:9', '2:3', '3:2', '4:5', '5:4', '9:16', '9:21', '4:3', '3:4'];
const refusal = (message) => ({ id: `err-${Date.now()}`, name: 'bad_request', errors: [message] });
const auth = (ctx) => requireBearer(ctx, { id: `err-${Date.now()}`, name: 'unauthorized', errors: ['authorization: invalid API key'] });

function textToImage(ctx) {
  if (!auth(ctx)) return;
  const body = requireJson(ctx, refusal);
  if (!body) return;
  const ok = checkShape(ctx, body, {
    prompt: is.nonEmptyText,
    negative_prompt: is.optionalText,
    aspect_ratio: is.oneOf(...RATIOS),
    seed: is.number,
    output_format: is.oneOf('png', 'jpeg', 'webp'),
    model: is.oneOf('sd3', 'sd3-large', 'sd3-medium'),
    mode: is.equals('text-to-image'),
  }, refusal);
  if (!ok) return;
  return ctx.reply(200, { id: `sd3-${Date.now().toString(36)}`, artifacts: [{ base64: pngBase64(), finishReason: 'SUCCESS', seed: body.seed }] });
}

function imageToVideo(ctx) {
  if (!auth(ctx)) return;
  const body = requireJson(ctx, refusal);
  if (!body) return;
  const ok = checkShape(ctx, body, {
    // The start image as base64 text or a web address, never a data URL.
    image: (v) => typeof v === 'string' && v !== '' && !v.startsWith('data:'),
    seed: is.number,
    cfg_scale: is.number,
    motion_bucket_id: is.number,
  }, refusal);
  if (!ok) return;
  const task = createTask(ctx.state, 'video', 'sdv');
  return ctx.reply(200, { id: task.id });
}

function result(ctx) {
  if (!auth(ctx)) return;
  const found = readTask(ctx.state, ctx.params[0], ['video']);
  if (!found) return ctx.reply(404, refusal('generation not found'));
  const { task, step } = found;
  const answer = { id: task.id, status: step.status };
  if (step.status === 'completed' || step.status === 'succeeded') answer.video = resultUrl(ctx, 'video');
  if (step.status === 'failed') answer.error = step.error ?? 'generation failed';
  return ctx.reply(200, answer);
}

export default {
  name: 'stability',
  mount: '/stability',
  createState: () => taskState({ video: ['in-progress', 'completed'] }),
  routes: [
    { method: 'POST', path: '/v1/generation/stable-diffusion-3/text-to-image', handler: textToImage },
    { method: 'POST', path: '/v1/image-to-video', handler: imageToVideo },
    { method: 'GET', path: /^\/v1\/image-to-video\/result\/([^/]+)$/, handler: result },
  ],
};
