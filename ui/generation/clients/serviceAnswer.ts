// Services answer with JSON whose shape is theirs, not ours: read it one
// field at a time, never trusting a step to be there.
import { valueAt } from '../../base/plainObject';

/** The `url` of the first entry of the answer's `data` list, when there is one. */
export function firstDataUrl(answer: unknown): unknown {
  const data = valueAt(answer, 'data');
  return Array.isArray(data) && data.length > 0 ? valueAt(data[0], 'url') : undefined;
}

/**
 * The service's own words in a refusal body: `message`, `detail`, `error`
 * (a text or {message}), or a list of `errors`; the body itself otherwise.
 */
export function refusalMessage(text: string): string {
  let body: unknown;
  try {
    body = JSON.parse(text);
  } catch {
    return text;
  }
  const error = valueAt(body, 'error');
  const errors = valueAt(body, 'errors');
  const candidates = [valueAt(body, 'message'), valueAt(body, 'detail'), typeof error === 'string' ? error : valueAt(error, 'message')];
  if (Array.isArray(errors) && errors.every((e) => typeof e === 'string') && errors.length > 0) candidates.push(errors.join('; '));
  const found = candidates.find((c) => typeof c === 'string' && c !== '');
  return typeof found === 'string' ? found : text;
}
