import { RequestFailure } from '../requestFailure';
import { NO_RETRIES, isSuccessStatus, sendWithRetries } from '../serviceCall';
import type { ServiceAnswer } from '../serviceRequest';

/** Adobe's identity service, where a client id and secret buy an access token. */
export const ADOBE_IMS_BASE = 'https://ims-na1.adobelogin.com';
const TOKEN_PATH = '/ims/token/v3';
const FIREFLY_SCOPES = 'openid,AdobeID,session,additional_info,read_organizations,firefly_api,ff_apis';
/** A token is given up this long before it runs out, so no request carries one that expires on the way. */
const EXPIRY_MARGIN_MS = 5 * 60_000;

export interface FireflyCredentials {
  clientId: string;
  clientSecret: string;
}

interface CachedToken {
  token: Promise<string>;
  expiresAt: number;
}

// Tokens live in memory only, one per credential pair and identity service, until they run out.
const tokens = new Map<string, CachedToken>();

function refusalReason(answer: ServiceAnswer): string {
  try {
    const body = answer.json<{ error?: unknown; error_description?: unknown }>();
    return [body.error, body.error_description].filter((part) => typeof part === 'string' && part).join(': ');
  } catch {
    return answer.text().slice(0, 200);
  }
}

function refusalText(answer: ServiceAnswer): string {
  const reason = refusalReason(answer);
  return `Adobe IMS 未签发访问令牌 (${answer.status})${reason ? `: ${reason}` : ''}`;
}

async function requestToken(imsBase: string, credentials: FireflyCredentials, entry: CachedToken): Promise<string> {
  const form = new URLSearchParams({
    grant_type: 'client_credentials',
    client_id: credentials.clientId,
    client_secret: credentials.clientSecret,
    scope: FIREFLY_SCOPES,
  });
  const answer = await sendWithRetries(
    { url: imsBase + TOKEN_PATH, method: 'POST', headers: { 'Content-Type': 'application/x-www-form-urlencoded' }, body: form.toString() },
    (a) => a,
    NO_RETRIES,
  );
  if (!isSuccessStatus(answer.status)) throw new RequestFailure(refusalText(answer), { delivered: true, status: answer.status });
  const body = answer.json<{ access_token?: unknown; expires_in?: unknown }>();
  if (typeof body.access_token !== 'string' || !body.access_token) throw new RequestFailure('Adobe IMS 的应答没有访问令牌', { delivered: true });
  const seconds = typeof body.expires_in === 'number' && body.expires_in > 0 ? body.expires_in : 0;
  entry.expiresAt = Date.now() + seconds * 1000 - EXPIRY_MARGIN_MS;
  return body.access_token;
}

/**
 * An access token for the pair (OAuth client credentials), asked of the identity
 * service through the host like every request, and reused until shortly before
 * it expires. A refused pair is not remembered, so a corrected one is asked again.
 */
export function fireflyAccessToken(imsBase: string, credentials: FireflyCredentials): Promise<string> {
  const key = `${imsBase}\n${credentials.clientId}\n${credentials.clientSecret}`;
  const cached = tokens.get(key);
  if (cached && cached.expiresAt > Date.now()) return cached.token;
  const entry: CachedToken = { token: Promise.resolve(''), expiresAt: Number.POSITIVE_INFINITY };
  entry.token = requestToken(imsBase, credentials, entry).catch((error) => {
    tokens.delete(key);
    throw error;
  });
  tokens.set(key, entry);
  return entry.token;
}

/** Forgets every token, so the next call asks again (tests start from none). */
export function forgetFireflyTokens(): void {
  tokens.clear();
}
