// Services answer with JSON whose shape is theirs, not ours: read it one
// field at a time, never trusting a step to be there.
import { valueAt } from '../../base/plainObject';

/** The `url` of the first entry of the answer's `data` list, when there is one. */
export function firstDataUrl(answer: unknown): unknown {
  const data = valueAt(answer, 'data');
  return Array.isArray(data) && data.length > 0 ? valueAt(data[0], 'url') : undefined;
}
