// Pointer, keyboard and window lookups on the test display, through xdotool.
import { execFile, spawn } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

export async function xdotool(display, ...args) {
  const { stdout } = await run('xdotool', args, { env: { ...process.env, DISPLAY: display } });
  return stdout.trim();
}

/** Ids of visible windows whose title matches (empty list when none). */
export async function findWindows(display, title) {
  try {
    const out = await xdotool(display, 'search', '--onlyvisible', '--name', `^${title}$`);
    return out ? out.split('\n') : [];
  } catch {
    return [];
  }
}

export async function pressKeys(display, windowId, keys) {
  await xdotool(display, 'windowfocus', '--sync', windowId);
  await xdotool(display, 'key', '--clearmodifiers', keys);
}

export async function windowGeometry(display, windowId) {
  const out = await xdotool(display, 'getwindowgeometry', '--shell', windowId);
  const values = Object.fromEntries(out.split('\n').map((line) => line.split('=')));
  return { x: Number(values.X), y: Number(values.Y), width: Number(values.WIDTH), height: Number(values.HEIGHT) };
}

/** Starts a window that drags `paths` when the pointer drags from it. */
export function startDragSource(display, toolPath, paths, processes) {
  const child = spawn(toolPath, paths, {
    env: { ...process.env, DISPLAY: display, NO_AT_BRIDGE: '1' },
    stdio: ['ignore', 'pipe', 'ignore'],
    detached: true,
  });
  processes.push(child);
  let output = '';
  child.stdout.on('data', (chunk) => (output += chunk));
  return { child, output: () => output };
}
