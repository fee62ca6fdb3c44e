// Only for tests in the node environment: the fakes are node servers.
import { afterAll, beforeAll, beforeEach, vi } from 'vitest';
import { type Fakes, startFakes } from '../../tests/fakes/index.mjs';

/**
 * Starts the fake services for a test file, resets them before each test and
 * collects what the page would write to its console, to look for secrets in.
 */
export function fakesWithConsole(): { fakes: () => Fakes; lines: () => string[] } {
  let fakes: Fakes;
  let lines: string[] = [];
  beforeAll(async () => {
    fakes = await startFakes();
  });
  afterAll(() => fakes.close());
  beforeEach(() => {
    fakes.reset();
    lines = [];
    for (const channel of ['log', 'info', 'warn', 'error'] as const) {
      vi.spyOn(console, channel).mockImplementation((...args: unknown[]) => {
        lines.push(args.map((arg) => (typeof arg === 'string' ? arg : JSON.stringify(arg))).join(' '));
      });
    }
  });
  return { fakes: () => fakes, lines: () => lines };
}
