import { dataPayload, parseJson } from './lineReader';
import { errorText } from '../../base/plainObject';

export const REQUEST_FAILED = '请求失败';
export const CONNECTION_FAILED = '连接失败';
export const CONNECTION_TEST_FAILED = '连接测试失败';

export type Json = Record<string, unknown>;

export { isRecord, valueAt as field } from '../../base/plainObject';

export function text(value: unknown): string | undefined {
  return typeof value === 'string' && value !== '' ? value : undefined;
}

/**
 * An answer's body as JSON. A failed streamed request may answer with event
 * lines; the first "data:" line that parses stands in for the body then.
 */
export function parseBody(body: string): unknown {
  const whole = parseJson(body);
  if (whole !== undefined) return whole;
  for (const line of body.split(/\r?\n/)) {
    const payload = dataPayload(line);
    const parsed = payload === null ? undefined : parseJson(payload);
    if (parsed !== undefined) return parsed;
  }
  return undefined;
}

export function messageOf(error: unknown): string | undefined {
  return text(typeof error === 'string' ? error : errorText(error, ''));
}

export const REDACTED_SECRET = '[REDACTED]';

/** The text with every credential in it replaced, so no key reaches an error text. */
export function scrub(message: string, secrets: readonly string[]): string {
  let out = message;
  for (const secret of secrets) {
    if (secret.length >= 4) out = out.split(secret).join(REDACTED_SECRET);
  }
  return out;
}
