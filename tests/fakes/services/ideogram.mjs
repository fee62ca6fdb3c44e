// Ideogram API (mounted at /ideogram), after the public reference
// https://developer.ideogram.ai/api-reference/api-reference/generate-v3 and .../remix-v3 (read 2026-12-18):
// the key in the `Api-Key` header; POST /v1/ideogram-v3/generate as multipart/form-data with `prompt`
// (required), aspect_ratio written 16x9, rendering_speed, magic_prompt, style_type, num_images; POST
// /v1/ideogram-v3/remix the same with an `image` file (required) and image_weight. Both answer at once
// {created, data: [{url, prompt, resolution, is_image_safe, seed, style_type}]}. The legacy POST /generate
// takes JSON wrapped in `image_request`. Fields the service does not know are ignored.
import { isFile, readForm, resultUrl } from '../core/bearerService.mjs';

const refusal = (message) => ({ detail: message });
const RATIOS = ['1x3', '3x1', '1x2', '2x1', '9x16', '16x9', '10x16', '16x10', '2x3', '3x2', '3x4', '4x3', '4x5', '5x4', '1x1'];
const SPEEDS = ['FLASH', 'TURBO', 'DEFAULT', 'QUALITY'];
const MAGIC = ['AUTO', 'ON', 'OFF'];
const STYLES = ['AUTO', 'GENERAL', 'REALISTIC', 'DESIGN', 'FICTION'];
const LEGACY_MODELS = ['V_1', 'V_1_TURBO', 'V_2', 'V_2_TURBO', 'V_2A', 'V_2A_TURBO'];

// The key goes in Api-Key; a bearer Authorization header is not read.
function requireApiKey(ctx) {
  if (ctx.req.headers['api-key'] === ctx.credentials.apiKey) {
    ctx.record.auth = 'api-key';
    return true;
  }
  ctx.record.authProblem = ctx.req.headers['api-key'] ? 'wrong key' : 'no Api-Key header';
  ctx.reply(401, refusal('Not authorized to generate an image.'));
  return false;
}

function optionsProblem(body) {
  if (typeof body.prompt !== 'string' || body.prompt === '') return 'prompt is required';
  if (body.aspect_ratio !== undefined && !RATIOS.includes(body.aspect_ratio)) return `aspect_ratio must be one of ${RATIOS.join(', ')}`;
  if (body.rendering_speed !== undefined && !SPEEDS.includes(body.rendering_speed)) return 'invalid rendering_speed';
  if (body.magic_prompt !== undefined && !MAGIC.includes(body.magic_prompt)) return 'invalid magic_prompt';
  if (body.style_type !== undefined && !STYLES.includes(body.style_type)) return 'invalid style_type';
  const n = Number(body.num_images ?? 1);
  if (!Number.isInteger(n) || n < 1 || n > 8) return 'num_images must be between 1 and 8';
  return null;
}

function images(ctx, body) {
  const n = Number(body.num_images ?? 1);
  const data = Array.from({ length: n }, () => ({
    url: resultUrl(ctx, 'image'), prompt: body.prompt, resolution: '1024x1024', is_image_safe: true, seed: Number(body.seed ?? 42), style_type: body.style_type ?? 'GENERAL',
  }));
  return ctx.reply(200, { created: new Date().toISOString(), data });
}

const v3 = (remix) => async (ctx) => {
  if (!requireApiKey(ctx)) return;
  const body = await readForm(ctx, refusal);
  if (!body) return;
  if (remix && !isFile(body.image)) return ctx.reply(400, refusal('image is required'));
  const weight = Number(body.image_weight ?? 50);
  if (remix && !(Number.isInteger(weight) && weight >= 1 && weight <= 100)) return ctx.reply(400, refusal('image_weight must be between 1 and 100'));
  const problem = optionsProblem(body);
  if (problem) return ctx.reply(400, refusal(problem));
  return images(ctx, body);
};

function legacy(ctx) {
  if (!requireApiKey(ctx)) return;
  const request = ctx.json?.image_request;
  if (!request || typeof request !== 'object') return ctx.reply(422, refusal('image_request is required'));
  if (request.model !== undefined && !LEGACY_MODELS.includes(request.model)) return ctx.reply(422, refusal('invalid model'));
  if (typeof request.prompt !== 'string' || request.prompt === '') return ctx.reply(422, refusal('prompt is required'));
  return images(ctx, request);
}

export default {
  name: 'ideogram',
  mount: '/ideogram',
  createState: () => ({ behaviour: {}, plans: {} }),
  routes: [
    { method: 'POST', path: '/v1/ideogram-v3/generate', handler: v3(false) },
    { method: 'POST', path: '/v1/ideogram-v3/remix', handler: v3(true) },
    { method: 'POST', path: '/generate', handler: legacy },
  ],
  notFound: () => refusal('Not Found'),
};
