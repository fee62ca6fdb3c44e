// Drags files from another program onto the program's window, as a user would.
import { resolve } from 'node:path';
import { waitFor } from './harness.mjs';
import { findWindows, startDragSource, xdotool } from './x11.mjs';

const dragSourceTool = resolve(import.meta.dirname, '../../build/test-tools/lumen-drag-source');

/**
 * Opens a window offering `paths`, presses the pointer on it and moves it through
 * `waypoints` with the button held. The caller releases the button and kills the source.
 */
export async function startDrag(desktop, paths, waypoints) {
  const source = startDragSource(desktop.display, dragSourceTool, paths, desktop.processes);
  try {
    await waitFor(async () => source.output().includes('ready') && (await findWindows(desktop.display, 'lumen-drag-source')).length,
      { what: 'drag source' });
    await xdotool(desktop.display, 'mousemove', '--sync', '80', '80');
    await xdotool(desktop.display, 'mousedown', '1');
    for (const [x, y] of waypoints) {
      await xdotool(desktop.display, 'mousemove', '--sync', String(x), String(y));
    }
    return source;
  } catch (error) {
    source.child.kill();
    throw error;
  }
}
