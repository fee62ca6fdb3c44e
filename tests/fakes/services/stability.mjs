// Stability AI's Stable Image API (mounted at /stability, the base the client takes), after the public
// reference https://platform.stability.ai/docs/api-reference (v2beta, read 2026-12-18): bearer key, every
// request multipart/form-data. POST /v2beta/stable-image/generate/core | ultra | sd3 with `prompt`
// (required), aspect_ratio, seed, output_format; sd3 names its model and mode, and image-to-image needs
// `image` and `strength` (ultra takes an optional image with its strength). Accept: application/json answers
// {image (base64), finish_reason, seed}; image/* (the default) answers the picture's bytes. Refusals are
// {id, name, errors[]}. The image-to-video API is no longer served: its paths are 404 like any unknown path.
// Fields the service does not know are ignored.
import { MEDIA } from '../core/media.mjs';
import { isFile, pngBase64, readForm, requireBearer } from '../core/bearerService.mjs';

const RATIOS = ['16:9', '1:1', '21:9', '2:3', '3:2', '4:5', '5:4', '9:16', '9:21'];
const SD3_MODELS = ['sd3.5-large', 'sd3.5-large-turbo', 'sd3.5-medium', 'sd3.5-flash'];
const refusal = (name, errors) => ({ id: `e${Date.now().toString(16)}`, name, errors });
const badRequest = (message) => refusal('bad_request', [message]);

/** The refusal of a form the endpoint does not take, or null. */
function formProblem(endpoint, form) {
  if (typeof form.prompt !== 'string' || form.prompt.trim() === '') return 'prompt: cannot be empty';
  if (form.aspect_ratio !== undefined && !RATIOS.includes(form.aspect_ratio)) return `aspect_ratio: must be one of ${RATIOS.join(', ')}`;
  const seed = Number(form.seed ?? 0);
  if (!Number.isInteger(seed) || seed < 0 || seed > 4294967294) return 'seed: must be an integer between 0 and 4294967294';
  const formats = endpoint === 'sd3' ? ['png', 'jpeg'] : ['png', 'jpeg', 'webp'];
  if (form.output_format !== undefined && !formats.includes(form.output_format)) return `output_format: must be one of ${formats.join(', ')}`;
  const withImage = endpoint === 'sd3' ? form.mode === 'image-to-image' : endpoint === 'ultra' && form.image !== undefined;
  if (endpoint === 'sd3') {
    if (form.model !== undefined && !SD3_MODELS.includes(form.model)) return `model: must be one of ${SD3_MODELS.join(', ')}`;
    if (form.mode !== undefined && !['text-to-image', 'image-to-image'].includes(form.mode)) return 'mode: must be text-to-image or image-to-image';
  }
  if (withImage) {
    if (!isFile(form.image)) return 'image: is required';
    const strength = Number(form.strength);
    if (form.strength === undefined || !(strength >= 0 && strength <= 1)) return 'strength: is required and must lie between 0 and 1';
  }
  return null;
}

const generate = (endpoint) => async (ctx) => {
  if (!requireBearer(ctx, refusal('unauthorized', ['authorization: invalid or missing API key']))) return;
  const form = await readForm(ctx, (message) => badRequest(`content-type: ${message}`));
  if (!form) return;
  const problem = formProblem(endpoint, form);
  if (problem) return ctx.reply(400, badRequest(problem));
  const seed = Number(form.seed ?? 0) || 1234;
  const accept = ctx.req.headers.accept ?? 'image/*';
  if (accept.startsWith('application/json')) return ctx.reply(200, { image: pngBase64(), finish_reason: 'SUCCESS', seed });
  return ctx.reply(200, MEDIA['image.png'].bytes, { 'content-type': 'image/png', 'finish-reason': 'SUCCESS', seed: String(seed) });
};

export default {
  name: 'stability',
  mount: '/stability',
  createState: () => ({ behaviour: {}, plans: {} }),
  routes: ['core', 'ultra', 'sd3'].map((endpoint) => ({ method: 'POST', path: `/v2beta/stable-image/generate/${endpoint}`, handler: generate(endpoint) })),
  notFound: () => refusal('not_found', ['The requested resource was not found.']),
};
