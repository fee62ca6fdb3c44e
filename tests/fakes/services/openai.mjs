// OpenAI API (mounted at /openai): models list, chat completions (streamed as SSE) and
// DALL-E 3 image generations. Video generations are not offered: they answer 404.
import { bearerToken } from '../core/tasks.mjs';
import { checkShape, is } from '../core/bearerService.mjs';
import { pieces, replyText, streamLines } from '../core/stream.mjs';

function authorize(ctx) {
  if (bearerToken(ctx.req) === ctx.credentials.apiKey) return true;
  ctx.reply(401, { error: { message: 'Incorrect API key provided.', type: 'invalid_request_error', param: null, code: 'invalid_api_key' } });
  return false;
}

function models(ctx) {
  if (!authorize(ctx)) return;
  const ids = ['gpt-4-turbo', 'gpt-4', 'gpt-4o', 'gpt-4o-mini', 'gpt-3.5-turbo'];
  return ctx.reply(200, { object: 'list', data: ids.map((id) => ({ id, object: 'model', created: 1700000000, owned_by: 'openai' })) });
}

async function chat(ctx) {
  if (!authorize(ctx)) return;
  const body = ctx.json ?? {};
  if (!Array.isArray(body.messages)) {
    return ctx.reply(400, { error: { message: "'messages' is a required property", type: 'invalid_request_error' } });
  }
  const model = body.model ?? 'gpt-4';
  const id = `chatcmpl-fake${Date.now()}`;
  const created = Math.floor(Date.now() / 1000);
  const text = replyText(body.messages);
  if (body.stream) {
    const chunk = (delta, finish = null) =>
      `data: ${JSON.stringify({ id, object: 'chat.completion.chunk', created, model, choices: [{ index: 0, delta, finish_reason: finish }] })}\n\n`;
    const lines = [chunk({ role: 'assistant', content: '' }), ...pieces(text).map((p) => chunk({ content: p })), chunk({}, 'stop'), 'data: [DONE]\n\n'];
    return streamLines(ctx, lines, { split: ctx.state.behaviour?.splitLines });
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

const DALLE3_SIZES = ['1024x1024', '1792x1024', '1024x1792'];
const invalid = (message) => ({ error: { message, type: 'invalid_request_error', param: null, code: null } });

function images(ctx) {
  if (!authorize(ctx)) return;
  ctx.record.auth = 'bearer';
  if (!(ctx.req.headers['content-type'] ?? '').startsWith('application/json') || !is.record(ctx.json)) {
    return ctx.reply(400, invalid('We could not parse the JSON body of your request.'));
  }
  const body = ctx.json;
  const ok = checkShape(ctx, body, {
    model: is.equals('dall-e-3'),
    prompt: is.nonEmptyText,
    n: is.equals(1),
    size: is.oneOf(...DALLE3_SIZES),
    quality: is.oneOf('standard', 'hd'),
    response_format: is.oneOf('url', 'b64_json'),
  }, invalid);
  if (!ok) return;
  return ctx.reply(200, { created: Math.floor(Date.now() / 1000), data: [{ url: ctx.media('image.png'), revised_prompt: body.prompt }] });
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
