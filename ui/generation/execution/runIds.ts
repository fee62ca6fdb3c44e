// Ids built from the clock: two runs started within the same millisecond must
// still get distinct ids, so each id takes a time after the last one handed out.

/** A source of millisecond times, each later than every one it handed out before. */
export function createMsSequence(): (now?: number) => number {
  let last = 0;
  return (now = Date.now()) => {
    last = now > last ? now : last + 1;
    return last;
  };
}

export const nextRunMs = createMsSequence();
export const nextFileMs = createMsSequence();
