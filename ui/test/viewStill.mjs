// The canvas's view standing still. Its fits and zoom steps are animated, so the
// browser tests, the desktop tests and the benchmarks wait for this before they
// read the view or point at the canvas.

/**
 * In the page: resolves with the viewport's transform once it has not changed
 * for `frames` animation frames. Self-contained, so it can be sent to a page.
 */
export function viewStandsStill(frames) {
  return new Promise((resolve) => {
    let last = null;
    let still = 0;
    const tick = () => {
      const now = document.querySelector('.react-flow__viewport')?.style.transform ?? null;
      still = now !== null && now === last ? still + 1 : 0;
      last = now;
      if (still >= frames) resolve(now);
      else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

/** The same wait as a WebDriver asynchronous script. */
export const viewStandsStillScript = (frames) => `(${viewStandsStill})(${frames}).then(arguments[arguments.length - 1]);`;
