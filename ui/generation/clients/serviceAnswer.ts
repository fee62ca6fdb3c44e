// Services answer with JSON whose shape is theirs, not ours: read it one
// field at a time, never trusting a step to be there.

/** The value at `path` inside a service's answer, or undefined where a step is missing or not a record. */
export function answerAt(answer: unknown, ...path: Array<string | number>): unknown {
  let value = answer;
  for (const step of path) {
    if (value === null || typeof value !== 'object') return undefined;
    value = (value as Record<string | number, unknown>)[step];
  }
  return value;
}

/** The `url` of the first entry of the answer's `data` list, when there is one. */
export function firstDataUrl(answer: unknown): unknown {
  const data = answerAt(answer, 'data');
  return Array.isArray(data) && data.length > 0 ? answerAt(data[0], 'url') : undefined;
}
