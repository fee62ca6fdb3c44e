import { useCallback, useEffect, useState } from 'react';
import { keyNamesFor } from './shortcutKeys';

/**
 * Records a key combination for one action at a time. While recording, every key press
 * is taken in the window's capture phase, before any page or canvas handler sees it.
 */
export function useShortcutRecorder() {
  const [recording, setRecording] = useState<string | null>(null);
  const [captured, setCaptured] = useState<string[]>([]);

  useEffect(() => {
    if (recording === null) return;
    const onKeyDown = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopImmediatePropagation();
      const names = keyNamesFor(event);
      if (names.length > 0) setCaptured(names);
    };
    window.addEventListener('keydown', onKeyDown, { capture: true });
    return () => window.removeEventListener('keydown', onKeyDown, { capture: true });
  }, [recording]);

  const start = useCallback((action: string) => {
    setRecording(action);
    setCaptured([]);
  }, []);

  const stop = useCallback(() => {
    setRecording(null);
    setCaptured([]);
  }, []);

  return { recording, captured, start, stop };
}
