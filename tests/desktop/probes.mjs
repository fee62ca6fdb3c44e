// Probes from ui/test/probes, bundled into scripts the desktop tests run inside the program's page.
import { join, resolve } from 'node:path';
import { createRequire } from 'node:module';

const uiRoot = resolve(import.meta.dirname, '../../ui');
const require = createRequire(join(uiRoot, 'package.json'));

/** Records every console line of the page in window.__consoleLines (once per page); run before a probe. */
export const consoleCapture = `
  if (!window.__consoleLines) {
    window.__consoleLines = [];
    for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
      const original = console[level].bind(console);
      console[level] = (...args) => {
        window.__consoleLines.push(args.map((a) => {
          try { return typeof a === 'string' ? a : JSON.stringify(a) ?? String(a); } catch { return String(a); }
        }).join(' '));
        original(...args);
      };
    }
  }`;

/** The probe ui/test/probes/<name>.ts bundled into one script for the page (it sets window.__<name>). */
export async function buildProbe(name) {
  const { build } = await import(require.resolve('vite'));
  const output = await build({
    root: uiRoot,
    configFile: false,
    logLevel: 'silent',
    define: { 'process.env.NODE_ENV': JSON.stringify('production') },
    build: {
      write: false,
      minify: false,
      lib: { entry: join(uiRoot, `test/probes/${name}.ts`), formats: ['iife'], name },
    },
  });
  const [result] = Array.isArray(output) ? output : [output];
  return result.output[0].code;
}
