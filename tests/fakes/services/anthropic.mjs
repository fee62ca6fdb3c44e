// Anthropic Messages API (mounted at /anthropic): x-api-key and anthropic-version headers.
// A request from a web page (it carries Origin) must also opt in to direct browser access.
import { pieces, replyText, streamLines } from '../core/stream.mjs';

function fail(ctx, status, type, message) {
  ctx.reply(status, { type: 'error', error: { type, message } });
}

async function messages(ctx) {
  if (ctx.req.headers['x-api-key'] !== ctx.credentials.apiKey) return fail(ctx, 401, 'authentication_error', 'invalid x-api-key');
  if (ctx.req.headers.origin && ctx.req.headers['anthropic-dangerous-direct-browser-access'] !== 'true') {
    return fail(ctx, 401, 'authentication_error', "CORS requests must set 'anthropic-dangerous-direct-browser-access' header");
  }
  if (!ctx.req.headers['anthropic-version']) return fail(ctx, 400, 'invalid_request_error', 'anthropic-version: header is required');
  const body = ctx.json ?? {};
  if (!body.model || !Array.isArray(body.messages) || typeof body.max_tokens !== 'number') {
    return fail(ctx, 400, 'invalid_request_error', 'model, messages and max_tokens are required');
  }
  if (body.messages.some((m) => m.role !== 'user' && m.role !== 'assistant')) {
    return fail(ctx, 400, 'invalid_request_error', 'messages: roles must be "user" or "assistant"');
  }
  const id = `msg_fake${Date.now()}`;
  const text = replyText(body.messages);
  if (body.stream) {
    const event = (type, data) => `event: ${type}\ndata: ${JSON.stringify({ type, ...data })}\n\n`;
    const lines = [
      event('message_start', { message: { id, type: 'message', role: 'assistant', model: body.model, content: [], stop_reason: null, usage: { input_tokens: 10, output_tokens: 1 } } }),
      event('content_block_start', { index: 0, content_block: { type: 'text', text: '' } }),
      ...pieces(text).map((p) => event('content_block_delta', { index: 0, delta: { type: 'text_delta', text: p } })),
      event('content_block_stop', { index: 0 }),
      event('message_delta', { delta: { stop_reason: 'end_turn', stop_sequence: null }, usage: { output_tokens: pieces(text).length } }),
      event('message_stop', {}),
    ];
    return streamLines(ctx, lines, { split: ctx.state.behaviour?.splitLines });
  }
  return ctx.reply(200, {
    id,
    type: 'message',
    role: 'assistant',
    model: body.model,
    content: [{ type: 'text', text }],
    stop_reason: 'end_turn',
    stop_sequence: null,
    usage: { input_tokens: 10, output_tokens: pieces(text).length },
  });
}

export default {
  name: 'anthropic',
  mount: '/anthropic',
  createState: () => ({ behaviour: {}, plans: {} }),
  routes: [{ method: 'POST', path: '/v1/messages', handler: messages }],
};
