// Condition polling shared by the browser tests and the desktop tests; each
// layer picks its own default patience.

/** A waitFor that polls `condition` until it answers a truthy value; never a fixed sleep. */
export function makeWaitFor(defaults) {
  return async function waitFor(condition, { timeout = defaults.timeout, interval = defaults.interval, what = 'condition' } = {}) {
    const deadline = Date.now() + timeout;
    let lastError;
    for (;;) {
      try {
        const value = await condition();
        if (value) return value;
      } catch (error) {
        lastError = error;
      }
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}${lastError ? `: ${lastError.message}` : ''}`);
      await new Promise((done) => setTimeout(done, interval));
    }
  };
}
