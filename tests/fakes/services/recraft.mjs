// Recraft API (mounted at /recraft; its base is /recraft/v1), after the public reference
// https://www.recraft.ai/docs/api-reference/usage with .../appendix and .../image-inputs-and-results
// (read 2026-12-18): bearer key; POST /images/generations takes JSON {prompt (required), model, style or
// style_id (a UUID; never both), size from the model's list (WxH or w:h), n 1-6, response_format url |
// b64_json} and answers at once {created, credits, data: [{image_id, url}]}; POST /images/imageToImage
// takes the same as multipart with an image file and strength (both required). Refusals are {code, message};
// fields the service does not know are ignored, as it does.
import { isFile, pngBase64, readForm, requireBearer, requireJson, resultUrl } from '../core/bearerService.mjs';
import { randomUUID } from 'node:crypto';

const refusal = (message, code = 'invalid_request') => ({ code, message });
const MODELS = ['recraftv4', 'recraftv4_vector', 'recraftv4_pro', 'recraftv4_pro_vector', 'recraftv3', 'recraftv3_vector', 'recraftv2', 'recraftv2_vector'];
// Recraft V3 (and V2): aspect and size.
const V3_SIZES = {
  '1:1': '1024x1024', '2:1': '2048x1024', '1:2': '1024x2048', '3:2': '1536x1024', '2:3': '1024x1536', '4:3': '1365x1024', '3:4': '1024x1365',
  '5:4': '1280x1024', '4:5': '1024x1280', '6:10': '1024x1707', '14:10': '1434x1024', '10:14': '1024x1434', '16:9': '1820x1024', '9:16': '1024x1820',
};
const V3_STYLES = ['any', 'realistic_image', 'digital_illustration', 'vector_illustration', 'logo_raster'];
const isUuid = (v) => typeof v === 'string' && /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i.test(v);

/** The refusal of settings the service does not take, or null. */
function settingsProblem(body) {
  const model = body.model ?? 'recraftv4';
  if (!MODELS.includes(model)) return `model must be one of ${MODELS.join(', ')}`;
  if (typeof body.prompt !== 'string' || body.prompt === '') return 'prompt is required';
  if (body.style !== undefined && body.style_id !== undefined) return 'style and style_id are mutually exclusive';
  if (body.style_id !== undefined && !isUuid(body.style_id)) return 'style_id must be a UUID';
  const v3 = model.startsWith('recraftv3') || model.startsWith('recraftv2');
  if (v3 && body.style !== undefined && !V3_STYLES.includes(body.style)) return `style ${body.style} is not available for ${model}`;
  if (v3 && body.size !== undefined && !Object.keys(V3_SIZES).includes(body.size) && !Object.values(V3_SIZES).includes(body.size)) {
    return `size ${body.size} is not supported by ${model}`;
  }
  const n = Number(body.n ?? 1);
  if (!Number.isInteger(n) || n < 1 || n > 6) return 'n must be between 1 and 6';
  if (body.response_format !== undefined && !['url', 'b64_json'].includes(body.response_format)) return 'response_format must be url or b64_json';
  return null;
}

function images(ctx, body) {
  const n = Number(body.n ?? 1);
  const data = Array.from({ length: n }, () =>
    body.response_format === 'b64_json' ? { image_id: randomUUID(), b64_json: pngBase64() } : { image_id: randomUUID(), url: resultUrl(ctx, 'image') });
  return ctx.reply(200, { created: Math.floor(Date.now() / 1000), credits: 40 * n, data });
}

function generate(ctx) {
  if (!requireBearer(ctx, refusal('Not authenticated', 'not_authenticated'))) return;
  const body = requireJson(ctx, refusal);
  if (!body) return;
  const problem = settingsProblem(body);
  if (problem) return ctx.reply(400, refusal(problem));
  return images(ctx, body);
}

async function imageToImage(ctx) {
  if (!requireBearer(ctx, refusal('Not authenticated', 'not_authenticated'))) return;
  const body = await readForm(ctx, refusal);
  if (!body) return;
  if (!isFile(body.image)) return ctx.reply(400, refusal('image is required'));
  const strength = Number(body.strength);
  if (body.strength === undefined || !(strength >= 0 && strength <= 1)) return ctx.reply(400, refusal('strength must lie in [0, 1]'));
  const problem = settingsProblem(body);
  if (problem) return ctx.reply(400, refusal(problem));
  return images(ctx, body);
}

export default {
  name: 'recraft',
  mount: '/recraft',
  createState: () => ({ behaviour: {}, plans: {} }),
  routes: [
    { method: 'POST', path: '/v1/images/generations', handler: generate },
    { method: 'POST', path: '/v1/images/imageToImage', handler: imageToImage },
  ],
  notFound: () => refusal('Not Found', 'not_found'),
};
