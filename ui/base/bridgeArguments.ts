import { errorText } from './plainObject';
/** Deepest nesting of arrays and objects the host reads in an argument record. */
export const MAX_ARGUMENT_DEPTH = 128;

export function unreadableArgumentsText(command: string, why: string): string {
  return `invalid args for command \`${command}\`: the arguments could not be read (${why})`;
}

/**
 * Why the arguments cannot cross the bridge as JSON, or null when they can:
 * a function, symbol or bigint anywhere, a property whose getter throws, a cycle,
 * or nesting deeper than the host reads. Raw bytes (ArrayBuffer, typed arrays) cross as they are.
 */
export function argumentProblem(args: unknown): string | null {
  if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) return null;
  const open = new Set<object>();

  function check(value: unknown, where: string, depth: number): string | null {
    switch (typeof value) {
      case 'function':
        return `a function at ${where}`;
      case 'symbol':
        return `a symbol at ${where}`;
      case 'bigint':
        return `a bigint at ${where}`;
      case 'object':
        break;
      default:
        return null;
    }
    if (value === null) return null;
    if (depth > MAX_ARGUMENT_DEPTH) return `nested deeper than ${MAX_ARGUMENT_DEPTH} levels at ${where}`;
    if (open.has(value)) return `a cycle at ${where}`;
    open.add(value);
    try {
      for (const key of Object.keys(value)) {
        let item: unknown;
        try {
          item = (value as Record<string, unknown>)[key];
        } catch (error) {
          return `reading ${where}.${key} failed: ${errorText(error)}`;
        }
        const problem = check(item, Array.isArray(value) ? `${where}[${key}]` : `${where}.${key}`, depth + 1);
        if (problem) return problem;
      }
      return null;
    } finally {
      open.delete(value);
    }
  }

  return check(args, 'args', 1);
}
