// Shared pieces of the fake image and video services that take a bearer key:
// the key check, request-shape checks, and task answers read one step at a time.
import { MEDIA } from './media.mjs';
import { bearerToken, createTask, readTask, taskState } from './tasks.mjs';

// Checks "Authorization: Bearer <key>"; answers the service's own refusal otherwise.
export function requireBearer(ctx, refusal = { error: { message: 'Invalid API key' } }) {
  if (bearerToken(ctx.req) === ctx.credentials.apiKey) {
    ctx.record.auth = 'bearer';
    return true;
  }
  ctx.record.authProblem = ctx.req.headers.authorization ? 'wrong key' : 'no Authorization header';
  ctx.reply(401, refusal);
  return false;
}

// The request body must be JSON sent as application/json; answers 400 and false otherwise.
export function requireJson(ctx, refusal = (message) => ({ error: { message } })) {
  const type = ctx.req.headers['content-type'] ?? '';
  if (!type.startsWith('application/json')) {
    ctx.reply(400, refusal('Content-Type must be application/json'));
    return null;
  }
  if (!ctx.json || typeof ctx.json !== 'object' || Array.isArray(ctx.json)) {
    ctx.reply(400, refusal('body must be a JSON object'));
    return null;
  }
  return ctx.json;
}

// A list of shape problems of the body, given checks {field: test}; empty when it fits.
export function shapeProblems(body, checks) {
  const problems = [];
  for (const [field, test] of Object.entries(checks)) {
    if (!test(body[field], body)) problems.push(field);
  }
  return problems;
}

export const is = {
  text: (v) => typeof v === 'string',
  nonEmptyText: (v) => typeof v === 'string' && v !== '',
  number: (v) => typeof v === 'number' && Number.isFinite(v),
  boolean: (v) => typeof v === 'boolean',
  optionalText: (v) => v === undefined || typeof v === 'string',
  optionalNumber: (v) => v === undefined || (typeof v === 'number' && Number.isFinite(v)),
  oneOf: (...values) => (v) => values.includes(v),
  equals: (value) => (v) => v === value,
  record: (v) => !!v && typeof v === 'object' && !Array.isArray(v),
  size: (v) => typeof v === 'string' && /^\d+x\d+$/.test(v),
};

// Refuses a body whose fields do not fit; answers true when they do.
export function checkShape(ctx, body, checks, refusal = (message) => ({ error: { message } })) {
  const problems = shapeProblems(body, checks);
  if (problems.length === 0) return true;
  ctx.record.shapeProblems = problems;
  ctx.reply(400, refusal(`invalid fields: ${problems.join(', ')}`));
  return false;
}

export { createTask, readTask, taskState };

// The media a finished task of this kind hands out.
export function resultUrl(ctx, kind) {
  return ctx.media(kind === 'image' ? 'image.png' : 'clip.mp4');
}

export function pngBase64() {
  return MEDIA['image.png'].bytes.toString('base64');
}

// A multipart/form-data body read as the service reads it; answers 400 and null otherwise.
// The fields are recorded as `form` (files as {filename, type, size}) for the tests to read.
export async function readForm(ctx, refusal = (message) => ({ error: { message } })) {
  const type = ctx.req.headers['content-type'] ?? '';
  if (!type.startsWith('multipart/form-data')) {
    ctx.reply(400, refusal('Content-Type must be multipart/form-data'));
    return null;
  }
  let form;
  try {
    form = await new Request('http://fake.invalid/', { method: 'POST', headers: { 'content-type': type }, body: ctx.body }).formData();
  } catch {
    ctx.reply(400, refusal('malformed multipart body'));
    return null;
  }
  const fields = {};
  for (const [name, value] of form) {
    fields[name] = typeof value === 'string' ? value : { filename: value.name, type: value.type, size: value.size };
  }
  ctx.record.form = fields;
  return fields;
}

export const isFile = (v) => !!v && typeof v === 'object' && v.size > 0;
