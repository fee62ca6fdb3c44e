// Volcano Engine ARK API: image generations (also Seedream payloads) and their reads,
// content-generation (video) tasks and their reads. Accepts a bearer API key or an
// access-key pair signed with HMAC-SHA256, checked as the service would.
import { createHash, createHmac, timingSafeEqual } from 'node:crypto';
import { MEDIA } from '../core/media.mjs';
import { bearerToken, createTask, readTask, taskState } from '../core/tasks.mjs';
import { readSeedreamTask, seedreamPayloadProblem } from './seedream.mjs';

const sha256Hex = (data) => createHash('sha256').update(data).digest('hex');

// The web-side signer keys with the secret's forgiving base64 decoding when it is base64.
function decodeSecret(secret) {
  const compact = secret.replace(/[\t\n\f\r ]/g, '');
  if (/^[A-Za-z0-9+/]*={0,2}$/.test(compact) && compact.length % 4 !== 1) {
    const padded = compact.replace(/=+$/, '');
    return Buffer.from(padded, 'base64');
  }
  return Buffer.from(secret, 'utf8');
}

function sameSignature(expected, given) {
  const a = Buffer.from(expected);
  const b = Buffer.from(given);
  return a.length === b.length && timingSafeEqual(a, b);
}

function error(code, message, type) {
  return { error: { code, message: `${message} Request id: fake-${Date.now()}`, param: '', type } };
}

// Which signature forms the fake accepts: 'host' (API path, secret bytes as the key) and
// 'browser' (full URL, decoded secret as the key); a test may narrow it.
function checkSignature(ctx) {
  const { req, credentials, body } = ctx;
  const match = /^HMAC-SHA256 Access=([^,]*), SignedHeaders=([^,]*), Signature=(.*)$/.exec(req.headers.authorization ?? '');
  if (!match) return 'missing or malformed Authorization';
  const [, accessKey, signedHeaders, signature] = match;
  if (accessKey !== credentials.accessKey) return 'unknown access key';
  if (signedHeaders !== 'content-type;host;x-date') return 'unexpected signed headers';
  const xDate = req.headers['x-date'] ?? '';
  if (!/^\d{8}T\d{6}Z$/.test(xDate)) return 'missing or malformed X-Date';
  if (!req.headers.host) return 'missing Host';
  const maxSkew = ctx.state.behaviour.maxSkewSeconds;
  if (maxSkew !== undefined) {
    const when = Date.UTC(+xDate.slice(0, 4), +xDate.slice(4, 6) - 1, +xDate.slice(6, 8), +xDate.slice(9, 11),
      +xDate.slice(11, 13), +xDate.slice(13, 15));
    if (Math.abs(Date.now() - when) > maxSkew * 1000) return 'X-Date too far from now';
  }
  const forms = ctx.state.behaviour.signatureForms ?? ['host', 'browser'];
  const bodyHash = sha256Hex(body);
  const candidates = [];
  if (forms.includes('host')) {
    candidates.push([credentials.secretKey, `${req.method}\n${ctx.url.pathname}${ctx.url.search}\n${xDate}\n${bodyHash}`]);
  }
  if (forms.includes('browser')) {
    candidates.push([decodeSecret(credentials.secretKey), `POST\nhttp://${req.headers.host}${ctx.url.pathname}${ctx.url.search}\n${xDate}\n${bodyHash}`]);
  }
  for (const [key, text] of candidates) {
    if (sameSignature(createHmac('sha256', key).update(text, 'utf8').digest('base64'), signature)) {
      ctx.record.auth = 'signed';
      return null;
    }
  }
  return 'signature does not match';
}

export function authorize(ctx) {
  const token = bearerToken(ctx.req);
  if (token !== null) {
    if (token === ctx.credentials.apiKey) {
      ctx.record.auth = 'bearer';
      return true;
    }
    ctx.reply(401, error('AuthenticationError', 'The API key in the request is missing or invalid.', 'Unauthorized'));
    return false;
  }
  const problem = checkSignature(ctx);
  if (!problem) return true;
  ctx.record.authProblem = problem;
  ctx.reply(401, error('AuthenticationError', `The AK/SK in the request is missing or invalid (${problem}).`, 'Unauthorized'));
  return false;
}

function needJson(ctx) {
  if (ctx.json && typeof ctx.json === 'object') return true;
  ctx.reply(400, error('InvalidParameter', 'The request body is not valid JSON.', 'BadRequest'));
  return false;
}

const PNG_BASE64 = MEDIA['image.png'].bytes.toString('base64');

function imageItem(ctx, format) {
  return format === 'b64_json' ? { b64_json: PNG_BASE64, size: '16x16' } : { url: ctx.media('image.png'), size: '16x16' };
}

function postImage(ctx) {
  if (!authorize(ctx) || !needJson(ctx)) return;
  const body = ctx.json;
  const model = body.model ?? '';
  const prompt = body.prompt ?? body.Prompt;
  if (!model) return ctx.reply(400, error('MissingParameter', 'The parameter `model` is required.', 'BadRequest'));
  if (typeof prompt !== 'string') {
    return ctx.reply(400, error('MissingParameter', 'The parameter `prompt` is required.', 'BadRequest'));
  }
  if ('Prompt' in body) {
    const problem = seedreamPayloadProblem(body);
    if (problem) return ctx.reply(400, error('InvalidParameter', problem, 'BadRequest'));
  }
  if (ctx.state.behaviour.imageMode === 'task') {
    // Seedream payloads spell their fields with capitals; their tasks are read elsewhere.
    const kind = 'Prompt' in body ? 'seedream' : 'image';
    const task = createTask(ctx.state, kind, kind === 'seedream' ? 'sdr' : 'img', { model });
    return ctx.reply(200, { id: task.id, task_id: task.id, model, status: 'pending', created: task.created, data: [] });
  }
  const count = Number(body.n ?? body.Num ?? 1) || 1;
  const data = Array.from({ length: count }, () => imageItem(ctx, body.response_format));
  return ctx.reply(200, {
    model,
    created: Math.floor(Date.now() / 1000),
    data,
    usage: { generated_images: count, output_tokens: 4096 * count, total_tokens: 4096 * count },
  });
}

function readImage(ctx) {
  if (!authorize(ctx)) return;
  const found = readTask(ctx.state, ctx.params[0], ['image']);
  if (!found) {
    return ctx.reply(404, error('ResourceNotFound', 'The specified task is not found.', 'NotFound'));
  }
  const { task, step } = found;
  const output = { progress: step.progress ?? (step.status === 'completed' ? 100 : 0) };
  if (step.status === 'completed') output.image_url = ctx.media('image.png');
  const answer = { id: task.id, model: task.model, status: step.status, output };
  if (step.status === 'failed') answer.error = { code: 'GenerationFailed', message: step.error ?? 'image generation failed' };
  return ctx.reply(200, answer);
}

function postTask(ctx) {
  if (!authorize(ctx) || !needJson(ctx)) return;
  const { model, content } = ctx.json;
  if (!model) return ctx.reply(400, error('MissingParameter', 'The parameter `model` is required.', 'BadRequest'));
  if (!Array.isArray(content) || content.length === 0) {
    return ctx.reply(400, error('MissingParameter', 'The parameter `content` is required.', 'BadRequest'));
  }
  const task = createTask(ctx.state, 'video', 'cgt', { model, video: ctx.state.behaviour.video ?? 'clip.mp4' });
  return ctx.reply(200, { id: task.id });
}

function readVideoTask(ctx) {
  if (!authorize(ctx)) return;
  const found = readTask(ctx.state, ctx.params[0], ['video']);
  if (!found) {
    return ctx.reply(404, error('ResourceNotFound', 'The specified task is not found.', 'NotFound'));
  }
  const { task, step } = found;
  const answer = {
    id: task.id,
    model: task.model,
    status: step.status,
    created_at: task.created,
    updated_at: Math.floor(Date.now() / 1000),
  };
  if (step.progress !== undefined) answer.output = { progress: step.progress };
  if (step.status === 'succeeded') {
    answer.content = { video_url: ctx.media(task.video) };
    answer.usage = { completion_tokens: 108900, total_tokens: 108900 };
  }
  if (step.status === 'failed') answer.error = { code: 'GenerationFailed', message: step.error ?? 'video generation failed' };
  return ctx.reply(200, answer);
}

// Image tasks answer "completed" (the image client's word), video tasks "succeeded".
export function createArkState() {
  return taskState({
    image: ['pending', { status: 'processing', progress: 30 }, 'completed'],
    video: ['queued', 'running', 'succeeded'],
    seedream: ['pending', { status: 'processing', progress: 50 }, 'completed'],
  });
}

export default {
  name: 'ark',
  mount: '',
  createState: createArkState,
  routes: [
    { method: 'POST', path: '/api/v3/images/generations', handler: postImage },
    { method: 'GET', path: /^\/api\/v3\/images\/generations\/([^/]+)$/, handler: readImage },
    { method: 'POST', path: '/api/v3/contents/generations/tasks', handler: postTask },
    { method: 'GET', path: /^\/api\/v3\/contents\/generations\/tasks\/([^/]+)$/, handler: readVideoTask },
    { method: 'GET', path: /^\/api\/v3\/image\/generation\/([^/]+)$/, handler: (ctx) => authorize(ctx) && readSeedreamTask(ctx) },
  ],
  notFound: () => error('NotFound', 'The requested resource is not found.', 'NotFound'),
};
