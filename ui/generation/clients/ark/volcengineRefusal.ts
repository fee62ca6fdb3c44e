// The text a user sees for a refused Volcengine request: the service's own message, in
// whichever of its record shapes it came (ARK {error {code, message}}, Jimeng {code, message},
// the OpenAPI gateway {ResponseMetadata {Error {Code, Message}}}).
import { valueAt } from '../../../base/plainObject';

function text(value: unknown): string | undefined {
  return typeof value === 'string' && value !== '' ? value : undefined;
}

function serviceMessage(body: string): string | undefined {
  let parsed: unknown;
  try {
    parsed = JSON.parse(body);
  } catch {
    return undefined;
  }
  const arkMessage = text(valueAt(parsed, 'error', 'message'));
  if (arkMessage) return arkMessage;
  const gatewayMessage = text(valueAt(parsed, 'ResponseMetadata', 'Error', 'Message'));
  if (gatewayMessage) {
    const code = text(valueAt(parsed, 'ResponseMetadata', 'Error', 'Code'));
    return code ? `${code}: ${gatewayMessage}` : gatewayMessage;
  }
  const message = text(valueAt(parsed, 'message'));
  const code = valueAt(parsed, 'code');
  if (message) return typeof code === 'number' ? `${message} (${code})` : message;
  return undefined;
}

/** "请求失败 (<status>): <the service's message>", or its whole answer when it names none. */
export function volcengineRefusal(status: number, body: string): string {
  return `请求失败 (${status}): ${serviceMessage(body) ?? (body || '(空响应)')}`;
}

const HOST_REFUSAL = /^API错误 \((\d{3})[^)]*\): ([\s\S]*)$/;

/** A refusal the host's proxy command passed on, in the same words; other texts stay as they are. */
export function volcengineHostRefusal(message: string): string {
  const answered = HOST_REFUSAL.exec(message);
  return answered ? volcengineRefusal(Number(answered[1]), answered[2]) : message;
}
