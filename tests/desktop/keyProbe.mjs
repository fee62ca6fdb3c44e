// Helpers for looking at provider keys from outside the program: the key-store
// probe bundled for the page, and a search of stored files for a key's text.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { buildProbe } from './probes.mjs';

/** The key-store probe bundled for the page (it sets window.__keyStoreProbe). */
export function buildKeyStoreProbe() {
  return buildProbe('keyStoreProbe');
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
