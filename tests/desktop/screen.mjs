// Reads what the test display shows, from outside the program: the pixels of a
// screen rectangle, counted by colour.
import { execFile } from 'node:child_process';
import { resolve } from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);
const countColoursTool = resolve(import.meta.dirname, '../../build/test-tools/lumen-count-colours');

/**
 * How many pixels of `rect` ({x, y, width, height} on the screen) lie within `tolerance`
 * of each of `colours` ('rrggbb'): {pixels, counts, other}, `other` near none of them.
 */
export async function countColours(display, rect, { tolerance, colours }) {
  const args = [rect.x, rect.y, rect.width, rect.height, tolerance].map((value) => String(Math.round(value)));
  const { stdout } = await run(countColoursTool, [...args, ...colours], { env: { ...process.env, DISPLAY: display } });
  return JSON.parse(stdout);
}
