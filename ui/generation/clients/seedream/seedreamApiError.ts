/** A Seedream answer whose HTTP status is outside 200-299. */
export class SeedreamApiError extends Error {
  readonly code?: string;
  readonly statusCode: number;

  constructor(message: string, code: string | undefined, statusCode: number) {
    super(message);
    this.name = 'SeedreamApiError';
    this.code = code;
    this.statusCode = statusCode;
  }
}
