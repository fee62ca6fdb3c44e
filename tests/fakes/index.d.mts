// Types of the fakes for the interface's TypeScript tests.
export interface RecordedRequest {
  service: string | null;
  method: string;
  path: string;
  url: string;
  query: Record<string, string>;
  headers: Record<string, string>;
  /** Every value of every header as sent, so a repeated header shows each copy. */
  headerValues: Record<string, string[]>;
  rawHeaders: string[];
  body: string;
  json: any;
  /** A multipart/form-data body's fields (files as {filename, type, size}). */
  form?: Record<string, string | { filename: string; type: string; size: number }>;
  status: number | string | null;
  auth?: string;
  authProblem?: string;
  shapeProblems?: string[];
}

export interface ScriptEntry {
  service?: string;
  method?: string;
  path?: string | RegExp;
  pathIncludes?: string;
  times?: number;
  status?: number;
  body?: unknown;
  headers?: Record<string, string>;
  delayMs?: number;
  stall?: boolean;
  drop?: boolean;
}

export type TaskStep = string | { status: string; progress?: number; error?: string; code?: number | string };

export interface Fakes {
  port: number;
  origin: string;
  bases: Record<string, string>;
  credentials: Record<string, Record<string, string>>;
  /** True when the fakes answer CORS and preflights (browser-only tests). */
  cors: boolean;
  script(entry: ScriptEntry): void;
  taskPlan(service: string, plan: TaskStep[], kind?: string): void;
  behaviour(service: string, behaviour: Record<string, unknown>): void;
  requests(filter?: { service?: string; method?: string; path?: string | RegExp }): RecordedRequest[];
  reset(): void;
  close(): Promise<void>;
}

export const FAKE_CREDENTIALS: Readonly<Record<string, Readonly<Record<string, string>>>>;
export function klingToken(accessKey: string, secretKey: string, nowSeconds?: number): string;
export function startFakes(options?: {
  port?: number;
  credentials?: Record<string, Record<string, string>>;
  /** Answer CORS and preflights, for tests of the page in a plain browser; off by default, as the real services. */
  cors?: boolean;
}): Promise<Fakes>;
