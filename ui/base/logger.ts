// The interface's one shared logger. Whatever may hold credentials goes through
// a redacting form; nothing is kept, stored or sent anywhere.

export const REDACTED = '[REDACTED]';
export const CIRCULAR = '[Circular]';

/** Key fragments whose values are replaced before data reaches the console. */
export const sensitiveFieldNames: readonly string[] = [
  'apiKey',
  'api_key',
  'secret',
  'password',
  'token',
  'access_key',
  'secret_key',
  'ak',
  'sk',
  // Bearer and signed headers carry the credential itself.
  'authorization',
];

export interface LogOptions {
  containsSensitive?: boolean;
  sensitiveFields?: readonly string[];
}

/**
 * Returns a redacted copy: a text is replaced whole; objects (arrays too) are
 * copied into plain objects with every matching key's value replaced. A loop
 * back to an object already on the way down is written as "[Circular]".
 */
export function redactSensitive(value: unknown, fragments: readonly string[] = sensitiveFieldNames): unknown {
  const lowered = fragments.map((fragment) => String(fragment).toLowerCase());
  return redactValue(value, lowered, new Set<object>());
}

function redactValue(value: unknown, fragments: readonly string[], ancestors: Set<object>): unknown {
  if (value === null || value === undefined) return value;
  if (typeof value === 'string') return REDACTED;
  if (typeof value !== 'object') return value;
  return redactObject(value, fragments, ancestors);
}

function redactObject(value: object, fragments: readonly string[], ancestors: Set<object>): Record<string, unknown> {
  ancestors.add(value);
  const copy: Record<string, unknown> = {};
  try {
    for (const key of Object.keys(value)) {
      const lowerKey = key.toLowerCase();
      let field: unknown;
      try {
        field = (value as Record<string, unknown>)[key];
      } catch {
        field = undefined;
      }
      let redacted: unknown;
      if (fragments.some((fragment) => lowerKey.includes(fragment))) redacted = REDACTED;
      else if (field !== null && typeof field === 'object')
        redacted = ancestors.has(field) ? CIRCULAR : redactObject(field, fragments, ancestors);
      else redacted = field;
      // A key such as "__proto__" must become a plain field, not a prototype.
      Object.defineProperty(copy, key, { value: redacted, enumerable: true, writable: true, configurable: true });
    }
  } finally {
    ancestors.delete(value);
  }
  return copy;
}

type Channel = 'info' | 'warn' | 'error';

function writeLevel(channel: Channel, message: unknown, data: unknown, options?: LogOptions): void {
  let shown = data;
  if (data && options?.containsSensitive) shown = redactSensitive(data, options.sensitiveFields ?? sensitiveFieldNames);
  console[channel](`[${channel.toUpperCase()}]`, message, shown);
}

function alwaysRedacted(data: unknown): unknown {
  return data ? redactSensitive(data) : data;
}

function logWithCategory(category: string, message: unknown, data?: unknown): void {
  console.log(`[${category}]`, message, alwaysRedacted(data));
}

export const Logger = {
  // Debug lines are switched off: the call costs nothing and prints nothing.
  debug(_message: unknown, _data?: unknown, _options?: LogOptions): void {},
  info(message: unknown, data?: unknown, options?: LogOptions): void {
    writeLevel('info', message, data, options);
  },
  warn(message: unknown, data?: unknown, options?: LogOptions): void {
    writeLevel('warn', message, data, options);
  },
  error(message: unknown, data?: unknown, options?: LogOptions): void {
    writeLevel('error', message, data, options);
  },
  log(message: unknown, data?: unknown): void {
    console.log(message, alwaysRedacted(data));
  },
  logWithCategory,
  nodeLog(nodeId: string, message: unknown, data?: unknown): void {
    logWithCategory(`Node:${nodeId}`, message, data);
  },
  apiLog(apiName: string, message: unknown, data?: unknown): void {
    logWithCategory(`API:${apiName}`, message, data);
  },
  perfLog(operation: string, ms: number, data?: unknown): void {
    logWithCategory('Performance', `${operation} 耗时: ${ms}ms`, data);
  },
  redactSensitive,
};

/** The shared instance under its lower-case name, for callers that prefer it. */
export const logger = Logger;
export type LoggerType = typeof Logger;
