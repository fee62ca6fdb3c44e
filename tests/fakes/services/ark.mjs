// Volcano Engine ARK, as its public API reference gives it (read 2026-12-18):
// - image generations, synchronous: "图片生成 API" https://www.volcengine.com/docs/82379/1541523
//   (checks in seedream.mjs);
// - video tasks: "创建视频生成任务" /82379/1520757 and "查询视频生成任务" /82379/1521309, and the
//   ARK SDK's CreateContentGenerationTaskRequest / ContentGenerationTask (github.com/volcengine/
//   ark-runtime-go, arkruntime/model/contentgeneration): content items {type, text | image_url {url},
//   role}, settings as top-level fields, status queued / running / succeeded / failed / cancelled,
//   the result at content.video_url;
// - model calls take only "Authorization: Bearer <API key>"; an access-key pair gets a short-lived
//   key from the management API GetApiKey (/82379/1262825), mounted here at /volcengine-openapi
//   (the real one answers at open.volcengineapi.com), signed for cn-beijing / ark.
// Errors are {error: {code, message, param, type}}; unknown fields are ignored; unknown paths 404.
import { randomBytes } from 'node:crypto';
import { MEDIA } from '../core/media.mjs';
import { bearerToken, createTask, readTask, taskState } from '../core/tasks.mjs';
import { imageBodyProblem, imageCount, seedreamRules } from './seedream.mjs';
import { checkVolcSignature, openApiError } from './volcengine.mjs';

export const OPENAPI_MOUNT = '/volcengine-openapi';

// Model id -> the durations (seconds) it takes. An endpoint (ep-...) may stand for any of them.
export const SEEDANCE_MODELS = {
  'doubao-seedance-1-5-pro-251215': { minDuration: 4, maxDuration: 12, audio: true },
  'doubao-seedance-1-0-pro-250528': { minDuration: 2, maxDuration: 12, audio: false },
  'doubao-seedance-1-0-pro-fast-251015': { minDuration: 2, maxDuration: 12, audio: false },
  'doubao-seedance-2-0-260128': { minDuration: 4, maxDuration: 15, audio: true },
  'doubao-seedance-2-0-fast-260128': { minDuration: 4, maxDuration: 15, audio: true, resolutions: ['480p', '720p'] },
};
const ENDPOINT_VIDEO = { minDuration: 2, maxDuration: 12, audio: true };

const ROLES = ['first_frame', 'last_frame', 'reference_image'];
const RESOLUTIONS = ['480p', '720p', '1080p'];
const RATIOS = ['16:9', '4:3', '1:1', '3:4', '9:16', '21:9', 'adaptive'];

function error(code, message, type) {
  return { error: { code, message: `${message} Request id: fake-${Date.now()}`, param: '', type } };
}

const missing = (name) => error('MissingParameter', `The request failed because it is missing a required parameter: ${name}.`, 'BadRequest');
const invalid = (name) => error('InvalidParameter', `The parameter \`${name}\` specified in the request is not valid.`, 'BadRequest');
const unknownModel = (model) =>
  error('InvalidEndpointOrModel.NotFound', `The model or endpoint ${model} does not exist or you do not have access to it.`, 'NotFound');

// The bearer key: the account's API key, or a short-lived key issued for the named endpoint.
export function authorize(ctx, model) {
  const token = bearerToken(ctx.req);
  if (token !== null && token === ctx.credentials.apiKey) {
    ctx.record.auth = 'bearer';
    return true;
  }
  const issued = token === null ? undefined : ctx.state.issued.get(token);
  if (issued && issued.expires > Date.now() / 1000) {
    if (model !== undefined && !issued.resources.includes(model)) {
      ctx.reply(403, error('AccessDenied', 'The request failed because you do not have access to the requested resource.', 'Forbidden'));
      return false;
    }
    ctx.record.auth = 'issued';
    return true;
  }
  ctx.reply(401, error('AuthenticationError', 'The API key in the request is missing or invalid.', 'Unauthorized'));
  return false;
}

function needJson(ctx) {
  if (ctx.json && typeof ctx.json === 'object' && !Array.isArray(ctx.json)) return true;
  ctx.reply(400, error('InvalidParameter', 'The request body is not valid JSON.', 'BadRequest'));
  return false;
}

const PNG_BASE64 = MEDIA['image.png'].bytes.toString('base64');

function postImage(ctx) {
  const model = typeof ctx.json?.model === 'string' ? ctx.json.model : undefined;
  if (!authorize(ctx, model) || !needJson(ctx)) return;
  const body = ctx.json;
  if (!model) return ctx.reply(400, missing('model'));
  const rules = seedreamRules(model);
  if (!rules) return ctx.reply(404, unknownModel(model));
  const problem = imageBodyProblem(body, rules);
  if (problem) return ctx.reply(400, error(problem.code, problem.message, 'BadRequest'));
  // A test may name the pictures of the answer (a name the fakes do not serve answers 404).
  const names = ctx.state.behaviour.images ?? Array(imageCount(body)).fill('image.png');
  const count = names.length;
  const data = names.map((name) =>
    body.response_format === 'b64_json' ? { b64_json: PNG_BASE64, size: '16x16' } : { url: ctx.media(name), size: '16x16' });
  return ctx.reply(200, {
    model,
    created: Math.floor(Date.now() / 1000),
    data,
    usage: { generated_images: count, output_tokens: 4096 * count, total_tokens: 4096 * count },
  });
}

// The refusal for a content list the service would refuse, or null.
function contentProblem(content) {
  if (!Array.isArray(content) || content.length === 0) return missing('content');
  for (const item of content) {
    if (item?.type === 'text') {
      if (typeof item.text !== 'string') return invalid('content.text');
    } else if (item?.type === 'image_url') {
      if (typeof item.image_url?.url !== 'string' || item.image_url.url === '') return missing('content.image_url.url');
      if (item.role !== undefined && !ROLES.includes(item.role)) return invalid('content.role');
    } else {
      return invalid('content.type');
    }
  }
  return null;
}

function settingsProblem(body, rules) {
  const whole = (value) => Number.isInteger(value);
  if (body.resolution !== undefined && !(rules.resolutions ?? RESOLUTIONS).includes(body.resolution)) return invalid('resolution');
  if (body.ratio !== undefined && !RATIOS.includes(body.ratio)) return invalid('ratio');
  if (body.duration !== undefined &&
    !(whole(body.duration) && body.duration >= rules.minDuration && body.duration <= rules.maxDuration)) return invalid('duration');
  if (body.seed !== undefined && !(whole(body.seed) && body.seed >= -1 && body.seed <= 2147483647)) return invalid('seed');
  for (const flag of ['watermark', 'camera_fixed', 'generate_audio', 'return_last_frame']) {
    if (body[flag] !== undefined && typeof body[flag] !== 'boolean') return invalid(flag);
  }
  if (body.generate_audio === true && !rules.audio) return invalid('generate_audio');
  return null;
}

function postTask(ctx) {
  const model = typeof ctx.json?.model === 'string' ? ctx.json.model : undefined;
  if (!authorize(ctx, model) || !needJson(ctx)) return;
  const body = ctx.json;
  if (!model) return ctx.reply(400, missing('model'));
  const rules = Object.hasOwn(SEEDANCE_MODELS, model) ? SEEDANCE_MODELS[model] : model.startsWith('ep-') ? ENDPOINT_VIDEO : null;
  if (!rules) return ctx.reply(404, unknownModel(model));
  const problem = contentProblem(body.content) ?? settingsProblem(body, rules);
  if (problem) return ctx.reply(400, problem);
  // What the task was given, as the status read echoes it; settings sent elsewhere do not arrive.
  const settings = {
    seed: body.seed === undefined || body.seed === -1 ? 11 : body.seed,
    resolution: body.resolution ?? '720p',
    ratio: body.ratio ?? '16:9',
    duration: body.duration ?? 5,
    framespersecond: 24,
    generate_audio: body.generate_audio ?? false,
  };
  const task = createTask(ctx.state, 'video', 'cgt', { model, settings, video: ctx.state.behaviour.video ?? 'clip.mp4' });
  return ctx.reply(200, { id: task.id });
}

function readVideoTask(ctx) {
  if (!authorize(ctx)) return;
  const found = readTask(ctx.state, ctx.params[0], ['video']);
  if (!found) {
    return ctx.reply(404, error('ResourceNotFound', `The specified task ${ctx.params[0]} is not found.`, 'NotFound'));
  }
  const { task, step } = found;
  const answer = {
    id: task.id,
    model: task.model,
    status: step.status,
    created_at: task.created,
    updated_at: Math.floor(Date.now() / 1000),
    ...task.settings,
  };
  if (step.status === 'succeeded') {
    answer.content = { video_url: ctx.media(task.video) };
    answer.usage = { completion_tokens: 108900, total_tokens: 108900 };
  }
  if (step.status === 'failed') {
    answer.error = { code: step.code ?? 'OutputVideoSensitiveContentDetected', message: step.error ?? 'The request failed because the output video may contain sensitive information.' };
  }
  return ctx.reply(200, answer);
}

// GetApiKey: issues a key for the listed endpoints, signed with the account's pair.
function getApiKey(ctx) {
  const action = ctx.url.searchParams.get('Action');
  const version = ctx.url.searchParams.get('Version');
  const refuse = (status, code, codeN, message) => {
    const { body } = openApiError(action ?? '', version ?? '', 'ark', 'cn-beijing', status, code, codeN, message);
    return ctx.reply(status, body);
  };
  if (action !== 'GetApiKey' || version !== '2024-01-01') {
    return refuse(404, 'InvalidActionOrVersion', 100008, `Could not find operation ${action} for version ${version}.`);
  }
  const refusal = checkVolcSignature(ctx, ctx.credentials, { region: 'cn-beijing', service: 'ark' });
  if (refusal) {
    ctx.record.authProblem = refusal.body.ResponseMetadata.Error.Code;
    return ctx.reply(refusal.status, refusal.body);
  }
  ctx.record.auth = 'signed';
  const body = ctx.json ?? {};
  for (const name of ['DurationSeconds', 'ResourceType', 'ResourceIds']) {
    if (body[name] === undefined) return refuse(400, 'MissingParameter', 100002, `The request is missing ${name} parameter.`);
  }
  const duration = body.DurationSeconds;
  if (!Number.isInteger(duration) || duration <= 0 || duration > 2592000) {
    return refuse(400, 'InvalidParameter.DurationSeconds', 100011, 'The specified parameter DurationSeconds is invalid.');
  }
  if (!['endpoint', 'bot', 'action'].includes(body.ResourceType)) {
    return refuse(400, 'InvalidParameter.ResourceType', 100011, 'The specified parameter ResourceType is invalid.');
  }
  if (!Array.isArray(body.ResourceIds) || body.ResourceIds.length === 0 || !body.ResourceIds.every((id) => typeof id === 'string')) {
    return refuse(400, 'InvalidParameter.ResourceIds', 100011, 'The specified parameter ResourceIds is invalid.');
  }
  const lifetime = Math.min(duration, ctx.state.behaviour.keyLifetimeSeconds ?? duration);
  const key = `issued-${randomBytes(12).toString('hex')}`;
  const expires = Math.floor(Date.now() / 1000) + lifetime;
  ctx.state.issued.set(key, { resources: body.ResourceIds, expires });
  return ctx.reply(200, {
    ResponseMetadata: { RequestId: `fake-${Date.now()}`, Action: action, Version: version, Service: 'ark', Region: 'cn-beijing' },
    Result: { ApiKey: key, ExpiredTime: expires },
  });
}

export function createArkState() {
  return { ...taskState({ video: ['queued', 'running', 'succeeded'] }), issued: new Map() };
}

export default {
  name: 'ark',
  mount: '',
  createState: createArkState,
  routes: [
    { method: 'POST', path: '/api/v3/images/generations', handler: postImage },
    { method: 'POST', path: '/api/v3/contents/generations/tasks', handler: postTask },
    { method: 'GET', path: /^\/api\/v3\/contents\/generations\/tasks\/([^/]+)$/, handler: readVideoTask },
    { method: 'POST', path: `${OPENAPI_MOUNT}/`, handler: getApiKey },
  ],
  notFound: () => error('NotFound', 'The requested resource is not found.', 'NotFound'),
};
