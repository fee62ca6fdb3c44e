// Baidu ERNIE (mounted at /ernie): an OAuth client-credentials token, then chat calls
// that carry it as access_token. Streams as "data: {...}" lines, as the service does;
// the behaviour streamFormat "ndjson" sends bare JSON lines instead.
import { randomBytes } from 'node:crypto';
import { pieces, replyText, streamLines } from '../core/stream.mjs';

function token(ctx) {
  const q = ctx.url.searchParams;
  if (q.get('grant_type') !== 'client_credentials') {
    return ctx.reply(400, { error: 'unsupported_grant_type', error_description: 'unsupported grant type' });
  }
  if (q.get('client_id') !== ctx.credentials.accessKey) {
    return ctx.reply(401, { error: 'invalid_client', error_description: 'unknown client id' });
  }
  if (q.get('client_secret') !== ctx.credentials.secretKey) {
    return ctx.reply(401, { error: 'invalid_client', error_description: 'Client authentication failed' });
  }
  const accessToken = `24.${randomBytes(16).toString('hex')}.2592000.fake`;
  ctx.state.tokens.add(accessToken);
  return ctx.reply(200, {
    refresh_token: `25.${randomBytes(8).toString('hex')}`,
    expires_in: ctx.state.behaviour.expiresIn ?? 2592000,
    session_key: 'fake-session',
    access_token: accessToken,
    scope: 'public brain_all_scope',
    session_secret: 'fake',
  });
}

async function chat(ctx) {
  if (!ctx.state.tokens.has(ctx.url.searchParams.get('access_token'))) {
    return ctx.reply(200, { error_code: 110, error_msg: 'Access token invalid or no longer valid' });
  }
  const body = ctx.json ?? {};
  if (!Array.isArray(body.messages) || body.messages.length === 0) {
    return ctx.reply(200, { error_code: 336003, error_msg: 'the length of messages must be an odd number' });
  }
  const id = `as-fake${Date.now()}`;
  const created = Math.floor(Date.now() / 1000);
  const text = replyText(body.messages);
  if (body.stream) {
    const parts = pieces(text);
    const ndjson = ctx.state.behaviour.streamFormat === 'ndjson';
    const lines = parts.map((p, i) => {
      const json = JSON.stringify({ id, object: 'chat.completion', created, sentence_id: i, is_end: i === parts.length - 1, result: p });
      return ndjson ? `${json}\n` : `data: ${json}\n\n`;
    });
    return streamLines(ctx, lines, { split: ctx.state.behaviour.splitLines });
  }
  return ctx.reply(200, {
    id, object: 'chat.completion', created, result: text, is_truncated: false, need_clear_history: false,
    usage: { prompt_tokens: 10, completion_tokens: 5, total_tokens: 15 },
  });
}

export default {
  name: 'ernie',
  mount: '/ernie',
  createState: () => ({ behaviour: {}, plans: {}, tokens: new Set() }),
  routes: [
    { method: 'POST', path: '/oauth/2.0/token', handler: token },
    { method: 'POST', path: /^\/rpc\/2\.0\/ai_custom\/v1\/wenxinworkshop\/chat\/([^/]+)$/, handler: chat },
  ],
};
