import { renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useSettingsKey } from './useSettingsKey';
import { windowEvents } from '../../base/windowEvents';

describe('useSettingsKey', () => {
  const opened = vi.fn();
  window.addEventListener(windowEvents.openSettings, opened);
  afterEach(() => opened.mockClear());

  function press(init: KeyboardEventInit, target: EventTarget = document.body) {
    const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
    target.dispatchEvent(event);
    return event;
  }

  it.each([
    [{ key: ',', ctrlKey: true }, true],
    [{ key: ',', metaKey: true }, true],
    [{ key: ',' }, false],
    [{ key: '.', ctrlKey: true }, false],
  ])('%o opens the settings: %s', (init, opens) => {
    const { unmount } = renderHook(() => useSettingsKey());
    const event = press(init);
    expect(opened).toHaveBeenCalledTimes(opens ? 1 : 0);
    expect(event.defaultPrevented).toBe(opens);
    unmount();
  });

  it('leaves keys typed into a field alone and stops listening when unmounted', () => {
    const { unmount } = renderHook(() => useSettingsKey());
    for (const tag of ['input', 'textarea']) {
      const field = document.body.appendChild(document.createElement(tag));
      expect(press({ key: ',', ctrlKey: true }, field).defaultPrevented).toBe(false);
      field.remove();
    }
    expect(opened).not.toHaveBeenCalled();
    unmount();
    press({ key: ',', ctrlKey: true });
    expect(opened).not.toHaveBeenCalled();
  });
});
