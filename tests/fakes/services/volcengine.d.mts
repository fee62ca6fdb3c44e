// Types of the Volcengine signature helpers, for the interface's TypeScript tests.
export function canonicalQuery(search: string): string;
export function expectedSignature(request: {
  method: string;
  host: string;
  path: string;
  search: string;
  headers: Record<string, string | undefined>;
  signedHeaders: string;
  body: string | Uint8Array;
  xDate: string;
  secretKey: string;
  region: string;
  service: string;
}): string;
