/**
 * The timers the generation clients wait on. Kept in one replaceable object so
 * tests can drive waits without real time passing (fake timers work as well).
 */
export interface GenerationClock {
  sleep(ms: number): Promise<void>;
  setTimer(callback: () => void, ms: number): unknown;
  clearTimer(handle: unknown): void;
  now(): number;
}

export const generationClock: GenerationClock = {
  sleep: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
  setTimer: (callback, ms) => setTimeout(callback, ms),
  clearTimer: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
  now: () => Date.now(),
};
