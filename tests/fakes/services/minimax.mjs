// MiniMax image and video API (mounted at /minimax). Like the real service, a bad key
// is answered with HTTP 200 and a non-zero base_resp.status_code.
import { MEDIA } from '../core/media.mjs';
import { bearerToken, createTask, readTask, taskState } from '../core/tasks.mjs';

const OK = { status_code: 0, status_msg: 'success' };
const LOGIN_FAIL = {
  status_code: 1004,
  status_msg: "login fail: Please carry the API secret key in the 'Authorization' field of the request header",
};

export function authorizeMinimax(ctx) {
  if (bearerToken(ctx.req) === ctx.credentials.apiKey) return true;
  ctx.reply(200, { base_resp: LOGIN_FAIL });
  return false;
}

function postImage(ctx) {
  if (!authorizeMinimax(ctx)) return;
  const body = ctx.json ?? {};
  if (!body.prompt) return ctx.reply(200, { base_resp: { status_code: 2013, status_msg: 'invalid params, prompt is required' } });
  const id = `mmimg-${Date.now()}`;
  const data = ctx.state.behaviour.imageFormat === 'base64' || body.response_format === 'base64'
    ? { image_base64: [MEDIA['image.png'].bytes.toString('base64')] }
    : { image_urls: [ctx.media('image.png')] };
  return ctx.reply(200, { id, data, metadata: { success_count: 1, failed_count: 0 }, base_resp: OK });
}

function postVideo(ctx) {
  if (!authorizeMinimax(ctx)) return;
  const body = ctx.json ?? {};
  if (!body.model) return ctx.reply(200, { base_resp: { status_code: 2013, status_msg: 'invalid params, model is required' } });
  const task = createTask(ctx.state, 'video', 'mmvid', { model: body.model });
  return ctx.reply(200, { id: task.id, task_id: task.id, base_resp: OK });
}

function readTaskStatus(ctx) {
  if (!authorizeMinimax(ctx)) return;
  const found = readTask(ctx.state, ctx.params[0], ['video']);
  if (!found) return ctx.reply(200, { base_resp: { status_code: 1026, status_msg: 'task not found' } });
  const { task, step } = found;
  const answer = { task_id: task.id, status: step.status, base_resp: OK };
  if (step.status === 'completed') {
    answer.file_id = `file-${task.id}`;
    answer.video_url = ctx.media('clip.mp4');
  }
  if (step.status === 'failed') answer.error = step.error ?? 'Generation failed';
  return ctx.reply(200, answer);
}

export default {
  name: 'minimax',
  mount: '/minimax',
  createState: () => taskState({ video: ['queued', 'processing', 'completed'] }),
  routes: [
    { method: 'POST', path: '/v1/image_generation', handler: postImage },
    { method: 'POST', path: '/v1/video/generations', handler: postVideo },
    { method: 'GET', path: /^\/v1\/tasks\/([^/]+)$/, handler: readTaskStatus },
  ],
};
