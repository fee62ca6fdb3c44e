// The Seedream image models ARK's image generations serve, and how that API checks a
// request body. Reference: "图片生成 API" https://www.volcengine.com/docs/82379/1541523
// and the ARK SDK's CreateImageGenerationRequest (github.com/volcengine/ark-runtime-go,
// arkruntime/model/images), read 2026-12-18. Unknown fields are ignored, as the service
// does: a setting sent under another name does not arrive.

const MAX_PIXELS = 4096 * 4096;

// Model id -> the presets `size` takes and the total pixel range of a "WxH" size.
export const SEEDREAM_MODELS = {
  'doubao-seedream-5-0-260128': { presets: ['2K', '3K', '4K'], minPixels: 2560 * 1440, maxPixels: MAX_PIXELS },
  'doubao-seedream-5-0-lite-260128': { presets: ['2K', '3K'], minPixels: 2560 * 1440, maxPixels: MAX_PIXELS },
  'doubao-seedream-4-5-251128': { presets: ['2K', '4K'], minPixels: 2560 * 1440, maxPixels: MAX_PIXELS },
  'doubao-seedream-4-0-250828': { presets: ['1K', '2K', '4K'], minPixels: 1280 * 720, maxPixels: MAX_PIXELS },
  // Seedream 5.0 Pro ("Doubao Seedream 5.0 pro 教程"): at most 10 references, no groups.
  'doubao-seedream-5-0-pro-260628': { presets: ['1K', '1.5K', '2K'], minPixels: 1280 * 720, maxPixels: 4624220, maxReferences: 10, groups: false },
};
// The user's own endpoint (ep-...): the model behind it is not known here, so the widest range.
const ENDPOINT_RULES = { presets: ['1K', '2K', '3K', '4K'], minPixels: 1280 * 720, maxPixels: MAX_PIXELS };

export function seedreamRules(model) {
  if (Object.hasOwn(SEEDREAM_MODELS, model)) return SEEDREAM_MODELS[model];
  return model.startsWith('ep-') ? ENDPOINT_RULES : null;
}

const isWhole = (value) => Number.isInteger(value);

function sizeProblem(size, rules) {
  if (rules.presets.includes(size)) return null;
  const match = /^(\d+)x(\d+)$/.exec(size);
  if (!match) return `The parameter \`size\` specified in the request is not valid: ${size}.`;
  const [width, height] = [Number(match[1]), Number(match[2])];
  const pixels = width * height;
  const ratio = width / height;
  if (pixels < rules.minPixels || pixels > rules.maxPixels || ratio < 1 / 16 || ratio > 16) {
    return `The parameter \`size\` specified in the request is not valid: ${size} must have between ${rules.minPixels} and ${rules.maxPixels} pixels.`;
  }
  return null;
}

const isImageText = (value) => typeof value === 'string' && value !== '';

// The refusal text for a body the service would refuse (400), or null; `code` names the error.
export function imageBodyProblem(body, rules) {
  if (typeof body.prompt !== 'string' || body.prompt === '') {
    return { code: 'MissingParameter', message: 'The request failed because it is missing a required parameter: prompt.' };
  }
  const invalid = (name, detail = '') => ({
    code: 'InvalidParameter',
    message: `The parameter \`${name}\` specified in the request is not valid${detail}.`,
  });
  if (body.size !== undefined) {
    const problem = typeof body.size === 'string' ? sizeProblem(body.size, rules) : 'not a string';
    if (problem) return { code: 'InvalidParameter', message: problem === 'not a string' ? invalid('size').message : problem };
  }
  if (body.image !== undefined) {
    const images = Array.isArray(body.image) ? body.image : [body.image];
    if (images.length === 0 || images.length > (rules.maxReferences ?? 14) || !images.every(isImageText)) return invalid('image');
  }
  if (body.seed !== undefined && !(isWhole(body.seed) && body.seed >= -1 && body.seed <= 2147483647)) return invalid('seed');
  if (body.watermark !== undefined && typeof body.watermark !== 'boolean') return invalid('watermark');
  if (body.response_format !== undefined && !['url', 'b64_json'].includes(body.response_format)) return invalid('response_format');
  if (body.sequential_image_generation !== undefined && !['auto', 'disabled'].includes(body.sequential_image_generation)) {
    return invalid('sequential_image_generation');
  }
  if (body.sequential_image_generation === 'auto' && rules.groups === false) return invalid('sequential_image_generation');
  const max = body.sequential_image_generation_options?.max_images;
  if (max !== undefined && !(isWhole(max) && max >= 1 && max <= 15)) return invalid('sequential_image_generation_options.max_images');
  return null;
}

// How many images an accepted body yields: one, or a group in sequential mode.
export function imageCount(body) {
  if (body.sequential_image_generation !== 'auto') return 1;
  const references = body.image === undefined ? 0 : Array.isArray(body.image) ? body.image.length : 1;
  return Math.max(1, Math.min(body.sequential_image_generation_options?.max_images ?? 3, 15 - references));
}
