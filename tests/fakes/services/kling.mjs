// Kling API (mounted at /kling; its base is /kling/v1). Like the real service it takes a
// bearer JSON Web Token signed (HS256) with the secret key, issued by the access key.
import { createHmac, timingSafeEqual } from 'node:crypto';
import { bearerToken, createTask, readTask, taskState } from '../core/tasks.mjs';

function base64url(data) {
  return Buffer.from(data).toString('base64url');
}

// Makes a token the fake accepts (tests of the client can compare with their own).
export function klingToken(accessKey, secretKey, nowSeconds = Math.floor(Date.now() / 1000)) {
  const header = base64url(JSON.stringify({ alg: 'HS256', typ: 'JWT' }));
  const payload = base64url(JSON.stringify({ iss: accessKey, exp: nowSeconds + 1800, nbf: nowSeconds - 5 }));
  const signature = createHmac('sha256', secretKey).update(`${header}.${payload}`).digest('base64url');
  return `${header}.${payload}.${signature}`;
}

function verify(token, { accessKey, secretKey }) {
  const parts = (token ?? '').split('.');
  if (parts.length !== 3) return 'not a JSON Web Token';
  let header;
  let payload;
  try {
    header = JSON.parse(Buffer.from(parts[0], 'base64url').toString('utf8'));
    payload = JSON.parse(Buffer.from(parts[1], 'base64url').toString('utf8'));
  } catch {
    return 'unreadable token';
  }
  if (header.alg !== 'HS256') return 'unsupported algorithm';
  const expected = Buffer.from(createHmac('sha256', secretKey).update(`${parts[0]}.${parts[1]}`).digest('base64url'));
  const given = Buffer.from(parts[2]);
  if (expected.length !== given.length || !timingSafeEqual(expected, given)) return 'bad signature';
  if (payload.iss !== accessKey) return 'unknown issuer';
  const now = Math.floor(Date.now() / 1000);
  if (typeof payload.exp === 'number' && payload.exp < now) return 'token expired';
  if (typeof payload.nbf === 'number' && payload.nbf > now + 5) return 'token not yet valid';
  return null;
}

function authorize(ctx) {
  const problem = verify(bearerToken(ctx.req), ctx.credentials);
  if (!problem) return true;
  ctx.record.authProblem = problem;
  ctx.reply(401, { code: 1004, message: `Auth failed: ${problem}`, request_id: `req-${Date.now()}` });
  return false;
}

function submit(kind) {
  return (ctx) => {
    if (!authorize(ctx)) return;
    const body = ctx.json ?? {};
    if (typeof body.prompt !== 'string') return ctx.reply(400, { code: 1201, message: 'prompt is required' });
    const task = createTask(ctx.state, 'task', 'kling', { result: kind });
    return ctx.reply(200, {
      code: 0,
      message: 'SUCCEED',
      request_id: `req-${Date.now()}`,
      task_id: task.id,
      data: { task_id: task.id, task_status: 'submitted', created_at: task.created * 1000 },
    });
  };
}

function read(ctx) {
  if (!authorize(ctx)) return;
  const found = readTask(ctx.state, ctx.params[0], ['task']);
  if (!found) return ctx.reply(404, { code: 1203, message: 'task not found' });
  const { task, step } = found;
  const result = task.result === 'image' ? { images: [{ index: 0, url: ctx.media('image.png') }] }
    : { videos: [{ id: 'v1', url: ctx.media('clip.mp4'), duration: '1' }] };
  return ctx.reply(200, {
    code: 0,
    message: 'SUCCEED',
    task_id: task.id,
    status: step.status,
    data: {
      task_id: task.id,
      task_status: step.status,
      task_status_msg: step.error ?? '',
      ...(step.status === 'completed' ? { task_result: result } : {}),
    },
  });
}

export default {
  name: 'kling',
  mount: '/kling',
  createState: () => taskState({ task: ['pending', 'processing', 'completed'] }),
  routes: [
    { method: 'POST', path: '/v1/generations/image', handler: submit('image') },
    { method: 'POST', path: '/v1/video/generation', handler: submit('video') },
    { method: 'GET', path: /^\/v1\/tasks\/([^/]+)$/, handler: read },
  ],
};
