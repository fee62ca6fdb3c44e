// Adobe's identity service (IMS, mounted at /adobe-ims) as Firefly's credentials meet it, after
// https://developer.adobe.com/firefly-services/docs/firefly-api/getting-started (read 2026-12-18):
// POST /ims/token/v3, form-urlencoded grant_type=client_credentials, client_id, client_secret, scope
// -> {access_token, token_type "bearer", expires_in (seconds)}; a wrong pair is refused with
// {error, error_description}. The tokens it issues are the ones the Firefly fake accepts.
import { randomBytes } from 'node:crypto';

// Issued tokens, by token: the client id they belong to and when they run out.
export const issuedTokens = new Map();

const refuse = (ctx, status, error, description) => ctx.reply(status, { error, error_description: description });

function token(ctx) {
  if (!(ctx.req.headers['content-type'] ?? '').startsWith('application/x-www-form-urlencoded')) {
    return refuse(ctx, 400, 'invalid_request', 'Content-Type must be application/x-www-form-urlencoded');
  }
  const form = new URLSearchParams(ctx.text);
  if (form.get('grant_type') !== 'client_credentials') return refuse(ctx, 400, 'unsupported_grant_type', 'unsupported grant_type parameter');
  if (form.get('client_id') !== ctx.credentials.clientId) return refuse(ctx, 400, 'invalid_client', 'invalid client_id parameter');
  if (form.get('client_secret') !== ctx.credentials.clientSecret) return refuse(ctx, 401, 'invalid_client', 'invalid client_secret parameter');
  const scopes = (form.get('scope') ?? '').split(',');
  if (!scopes.includes('firefly_api')) return refuse(ctx, 400, 'invalid_scope', 'invalid scope for this client');
  ctx.record.auth = 'client-credentials';
  const expiresIn = ctx.state.behaviour.expiresIn ?? 86399;
  const accessToken = `eyJ.ims-fake.${randomBytes(12).toString('hex')}`;
  issuedTokens.set(accessToken, { clientId: form.get('client_id'), expiresAt: Date.now() + expiresIn * 1000 });
  return ctx.reply(200, { access_token: accessToken, token_type: 'bearer', expires_in: expiresIn });
}

export default {
  name: 'fireflyIms',
  mount: '/adobe-ims',
  credentialKey: 'firefly',
  createState: () => ({ behaviour: {}, plans: {} }),
  routes: [{ method: 'POST', path: '/ims/token/v3', handler: token }],
};
