// OpenAI API (mounted at /openai): models list and chat completions (streamed as SSE), as published
// in the API reference at https://developers.openai.com/api/reference (read 2026-12-18), and image
// generations with the gpt-image models (always base64 in data[].b64_json; `response_format` is refused,
// the DALL-E models are shut down). Video generations are not offered: they answer 404. Chat refuses a model the
// service does not serve, `max_tokens` and non-default sampling on reasoning models, as the service does.
import { bearerToken } from '../core/tasks.mjs';
import { checkShape, is, pngBase64 } from '../core/bearerService.mjs';
import { pieces, replyText, streamLines } from '../core/stream.mjs';
import { streamOptions } from './llm-behaviour.mjs';
import { PUBLISHED_MODELS, servesModel } from './llm-published-models.mjs';

const invalid = (message, extra = {}) => ({ error: { message, type: 'invalid_request_error', param: null, code: null, ...extra } });

/** The key as the service shows it in a refusal: its ends only. */
const masked = (key) => (key.length > 8 ? `${key.slice(0, 3)}${'*'.repeat(Math.min(key.length - 7, 20))}${key.slice(-4)}` : '****');

function authorize(ctx) {
  const key = bearerToken(ctx.req);
  if (key === ctx.credentials.apiKey) return true;
  const message = key
    ? `Incorrect API key provided: ${masked(key)}. You can find your API key at https://platform.openai.com/account/api-keys.`
    : "You didn't provide an API key. You need to provide your API key in an Authorization header using Bearer auth (i.e. Authorization: Bearer YOUR_KEY).";
  ctx.reply(401, invalid(message, { code: key ? 'invalid_api_key' : null }));
  return false;
}

function models(ctx) {
  if (!authorize(ctx)) return;
  const ids = PUBLISHED_MODELS.openai.served;
  return ctx.reply(200, { object: 'list', data: ids.map((id) => ({ id, object: 'model', created: 1700000000, owned_by: 'openai' })) });
}

const isReasoning = (model) => /^(gpt-[5-9]|o\d)/.test(model);

/** The service's refusal of a body its model cannot take, or null. */
function chatRefusal(body) {
  if (typeof body.model !== 'string' || !body.model) return [400, invalid('you must provide a model parameter', { param: 'model' })];
  if (!servesModel('openai', body.model)) {
    return [404, invalid(`The model \`${body.model}\` does not exist or you do not have access to it.`, { code: 'model_not_found' })];
  }
  if (!Array.isArray(body.messages) || body.messages.length === 0) {
    return [400, invalid("'messages' is a required property", { param: 'messages' })];
  }
  if (!isReasoning(body.model)) return null;
  if (body.max_tokens !== undefined) {
    const message = "Unsupported parameter: 'max_tokens' is not supported with this model. Use 'max_completion_tokens' instead.";
    return [400, invalid(message, { param: 'max_tokens', code: 'unsupported_parameter' })];
  }
  for (const name of ['temperature', 'top_p']) {
    if (body[name] !== undefined && body[name] !== 1) {
      const message = `Unsupported value: '${name}' does not support ${body[name]} with this model. Only the default (1) value is supported.`;
      return [400, invalid(message, { param: name, code: 'unsupported_value' })];
    }
  }
  return null;
}

async function chat(ctx) {
  if (!authorize(ctx)) return;
  const body = ctx.json ?? {};
  const refusal = chatRefusal(body);
  if (refusal) return ctx.reply(...refusal);
  const { model } = body;
  const id = `chatcmpl-fake${Date.now()}`;
  const created = Math.floor(Date.now() / 1000);
  const text = replyText(body.messages);
  if (body.stream) {
    const chunk = (delta, finish = null) =>
      `data: ${JSON.stringify({ id, object: 'chat.completion.chunk', created, model, choices: [{ index: 0, delta, finish_reason: finish }] })}\n\n`;
    const lines = [chunk({ role: 'assistant', content: '' }), ...pieces(text).map((p) => chunk({ content: p })), chunk({}, 'stop'), 'data: [DONE]\n\n'];
    return streamLines(ctx, lines, streamOptions(ctx));
  }
  return ctx.reply(200, {
    id,
    object: 'chat.completion',
    created,
    model,
    choices: [{ index: 0, message: { role: 'assistant', content: text }, finish_reason: 'stop' }],
    usage: { prompt_tokens: 10, completion_tokens: pieces(text).length, total_tokens: 10 + pieces(text).length },
  });
}

const IMAGE_MODELS = ['gpt-image-1.5', 'gpt-image-1', 'gpt-image-1-mini'];
const IMAGE_SIZES = ['1024x1024', '1536x1024', '1024x1536', 'auto'];
const optional = (test) => (v) => v === undefined || test(v);

function images(ctx) {
  if (!authorize(ctx)) return;
  ctx.record.auth = 'bearer';
  if (!(ctx.req.headers['content-type'] ?? '').startsWith('application/json') || !is.record(ctx.json)) {
    return ctx.reply(400, invalid('We could not parse the JSON body of your request.'));
  }
  const body = ctx.json;
  if (typeof body.prompt !== 'string' || !body.prompt) return ctx.reply(400, invalid("Missing required parameter: 'prompt'.", { param: 'prompt', code: 'missing_required_parameter' }));
  const model = body.model ?? 'dall-e-2';
  if (!IMAGE_MODELS.includes(model)) {
    return ctx.reply(404, invalid(`The model \`${model}\` does not exist or you do not have access to it.`, { code: 'model_not_found' }));
  }
  if (body.response_format !== undefined) {
    return ctx.reply(400, invalid("Unknown parameter: 'response_format'.", { param: 'response_format', code: 'unknown_parameter' }));
  }
  const ok = checkShape(ctx, body, {
    n: optional((v) => Number.isInteger(v) && v >= 1 && v <= 10),
    size: optional(is.oneOf(...IMAGE_SIZES)),
    quality: optional(is.oneOf('low', 'medium', 'high', 'auto')),
    output_format: optional(is.oneOf('png', 'jpeg', 'webp')),
  }, invalid);
  if (!ok) return;
  const data = Array.from({ length: body.n ?? 1 }, () => ({ b64_json: pngBase64() }));
  return ctx.reply(200, { created: Math.floor(Date.now() / 1000), data, usage: { total_tokens: 100, input_tokens: 10, output_tokens: 90 } });
}

export default {
  name: 'openai',
  mount: '/openai',
  createState: () => ({ behaviour: {}, plans: {} }),
  routes: [
    { method: 'GET', path: '/v1/models', handler: models },
    { method: 'POST', path: '/v1/chat/completions', handler: chat },
    { method: 'POST', path: '/v1/images/generations', handler: images },
  ],
};
