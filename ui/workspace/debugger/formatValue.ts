// How the debugger panel writes a value: null for nothing, a text as it is,
// anything else as indented JSON or, failing that, its plain text form.

export function formatValue(value: unknown): string {
  if (value === undefined || value === null) return 'null';
  if (typeof value === 'string') return value;
  try {
    const json = JSON.stringify(value, null, 2);
    if (json !== undefined) return json;
  } catch {
    // A loop or a big integer: fall through to the plain form.
  }
  return String(value);
}
