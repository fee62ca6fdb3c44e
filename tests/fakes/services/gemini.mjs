// Google Gemini API (mounted at /gemini): the key travels in the "x-goog-api-key" header
// or, as the service also allows, in the "key" query parameter.
import { pieces, streamLines } from '../core/stream.mjs';

function authorize(ctx) {
  const key = ctx.req.headers['x-goog-api-key'] ?? ctx.url.searchParams.get('key');
  if (key === ctx.credentials.apiKey) return true;
  ctx.reply(400, { error: { code: 400, message: 'API key not valid. Please pass a valid API key.', status: 'INVALID_ARGUMENT' } });
  return false;
}

function models(ctx) {
  if (!authorize(ctx)) return;
  const ids = ['gemini-2.0-flash-exp', 'gemini-1.5-pro-latest', 'gemini-1.5-flash-latest', 'gemini-1.5-flash-8b', 'gemini-pro'];
  return ctx.reply(200, { models: ids.map((id) => ({ name: `models/${id}`, displayName: id, supportedGenerationMethods: ['generateContent'] })) });
}

function lastUserText(contents) {
  const last = [...(contents ?? [])].reverse().find((c) => c.role === 'user');
  return last?.parts?.map((p) => p.text ?? '').join('') ?? '';
}

async function generate(ctx) {
  if (!authorize(ctx)) return;
  const [model, method] = [ctx.params[0], ctx.params[1]];
  const body = ctx.json ?? {};
  if (!Array.isArray(body.contents) || body.contents.length === 0) {
    return ctx.reply(400, { error: { code: 400, message: '* GenerateContentRequest.contents: contents is not specified', status: 'INVALID_ARGUMENT' } });
  }
  const text = `Fake reply to: ${lastUserText(body.contents)}`;
  const candidate = (t, finish) => ({ candidates: [{ content: { role: 'model', parts: [{ text: t }] }, ...(finish ? { finishReason: finish } : {}), index: 0 }], modelVersion: model });
  if (method === 'streamGenerateContent') {
    if (ctx.url.searchParams.get('alt') !== 'sse') {
      return ctx.reply(200, pieces(text).map((p) => candidate(p)));
    }
    const parts = pieces(text);
    const lines = parts.map((p, i) => `data: ${JSON.stringify(candidate(p, i === parts.length - 1 ? 'STOP' : null))}\r\n\r\n`);
    return streamLines(ctx, lines, { split: ctx.state.behaviour?.splitLines });
  }
  return ctx.reply(200, { ...candidate(text, 'STOP'), usageMetadata: { promptTokenCount: 10, candidatesTokenCount: 5, totalTokenCount: 15 } });
}

export default {
  name: 'gemini',
  mount: '/gemini',
  createState: () => ({ behaviour: {}, plans: {} }),
  routes: [
    { method: 'GET', path: '/v1beta/models', handler: models },
    { method: 'POST', path: /^\/v1beta\/models\/([^/:]+):(generateContent|streamGenerateContent)$/, handler: generate },
  ],
};
