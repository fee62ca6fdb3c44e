// Ctrl+comma (or Command+comma) opens the settings from anywhere on the page.
// One of the quick toolbar's keys; the toolbar listens for as long as it exists.
import { useEffect } from 'react';
import { isTypingTarget, type KeyLike } from '../canvas/mainPageShortcuts';
import { dispatchOpenSettings } from '../../base/windowEvents';

export function isSettingsKey(event: KeyLike): boolean {
  return event.key === ',' && (event.ctrlKey || event.metaKey);
}

/** Listens on the window for as long as the calling component is shown. */
export function useSettingsKey(): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (isTypingTarget(event.target) || !isSettingsKey(event)) return;
      event.preventDefault();
      dispatchOpenSettings();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);
}
