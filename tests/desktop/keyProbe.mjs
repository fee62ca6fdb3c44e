// Helpers for looking at provider keys from outside the program: the key-store
// probe bundled for the page, and a search of stored files for a key's text.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { createRequire } from 'node:module';

const uiRoot = resolve(import.meta.dirname, '../../ui');
const require = createRequire(join(uiRoot, 'package.json'));

/** The probe bundled into one script that a test runs inside the program's page (it sets window.__keyStoreProbe). */
export async function buildKeyStoreProbe() {
  const { build } = await import(require.resolve('vite'));
  const output = await build({
    root: uiRoot,
    configFile: false,
    logLevel: 'silent',
    define: { 'process.env.NODE_ENV': JSON.stringify('production') },
    build: {
      write: false,
      minify: false,
      lib: { entry: join(uiRoot, 'test/probes/keyStoreProbe.ts'), formats: ['iife'], name: 'keyStoreProbe' },
    },
  });
  const [result] = Array.isArray(output) ? output : [output];
  return result.output[0].code;
}

export function filesUnder(folder) {
  const files = [];
  for (const name of readdirSync(folder)) {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) files.push(...filesUnder(path));
    else files.push(path);
  }
  return files;
}

/** Where a key's text could hide in a file: as UTF-8, as UTF-16 (local storage's own form), or base64. */
function forms(text) {
  return [Buffer.from(text, 'utf8'), Buffer.from(text, 'utf16le'), Buffer.from(Buffer.from(text).toString('base64'))];
}

/** The files under the folder that hold the text in any of its clear forms. */
export function filesHolding(folder, text) {
  return filesUnder(folder).filter((file) => {
    const bytes = readFileSync(file);
    return forms(text).some((form) => bytes.includes(form));
  });
}
