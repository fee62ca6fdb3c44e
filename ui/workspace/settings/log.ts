// Error lines of the settings service and dialog.
export function logError(message: string, error: unknown): void {
  console.error('[ERROR]', message, error);
}
