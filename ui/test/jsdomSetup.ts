import { configure } from '@testing-library/react';

// jsdom has no ResizeObserver; the canvas needs one to mount. Nothing is ever measured here.
if (typeof globalThis.ResizeObserver === 'undefined') {
  globalThis.ResizeObserver = class {
    observe(): void {}
    unobserve(): void {}
    disconnect(): void {}
  } as unknown as typeof ResizeObserver;
}

// A wait for something on screen gives up after one second by default, which a
// busy machine can spend on one render; a real fault still fails, only later.
configure({ asyncUtilTimeout: 10_000 });
