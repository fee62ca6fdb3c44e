// Listens for the "execute-node" window event while the main page is up.
import { useEffect } from 'react';
import { windowEvents } from '../base/windowEvents';
import { onExecuteNode } from '../generation/execution/executeNodeEvent';

export function ExecutionBridge() {
  useEffect(() => {
    window.addEventListener(windowEvents.executeNode, onExecuteNode);
    return () => window.removeEventListener(windowEvents.executeNode, onExecuteNode);
  }, []);
  return null;
}
