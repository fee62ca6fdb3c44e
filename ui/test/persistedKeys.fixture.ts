// Every local-storage key the interface keeps: those found in the source, and
// the keys of every store the product has, including pieces still being built.
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

export const DOCUMENTED_KEYS: readonly string[] = [
  'lumen-weave-canvas',
  'lumen-weave-panels',
  'lumen-weave-preview-store',
  'virtual-render-storage',
  'lumen-weave-files',
  'lumen-weave-tasks',
  'lumen-weave-config',
  'lumen-weave-api-config',
  'layout-manager',
  'api-config-v2',
  'enhanced-api-config-v2',
  'unified-api-config-storage',
  'llm-service-config',
  'secure_api-config-v2_sync',
  'secure_llm-service-config_sync',
  'secure_salt',
  'secure_machine_key',
  'theme-storage',
  'onboarding-completed',
  'task-scheduler-tasks',
  'api-status-monitor',
  'ark-image-endpoint',
  'model-registry-preferences',
  'saved_workflows',
  'workflow_versions',
  'user_settings',
  'file_tags',
  'node_templates',
  'node_history',
  'node_favorites',
  'node_custom_tags',
  'node_usage_stats',
  'node_library_config',
  'comment-system-comments',
  'comment-system-notifications',
  'comment-system-config',
  'workflow-debugger-config',
  'workflow-debugger-breakpoints',
  'performance-monitor-config',
  'performance-monitor-benchmarks',
  'performance-monitor-alerts',
];

const uiRoot = resolve(__dirname, '..');
const SKIPPED_DIRS = new Set(['node_modules', 'dist', 'test']);

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((item) => {
    const path = join(dir, item.name);
    if (item.isDirectory()) return SKIPPED_DIRS.has(item.name) ? [] : sourceFiles(path);
    return /\.tsx?$/.test(item.name) && !/\.(test|fixture)\.tsx?$/.test(item.name) ? [path] : [];
  });
}

const LITERAL = String.raw`['"]([^'"\n]+)['"]`;
const CONSTANT = String.raw`([A-Z][A-Z0-9_]*)\b`;

/**
 * Keys named in the source: persist names, storage calls with a literal or a
 * constant, constants named like keys, and objects of storage keys.
 */
export function keysFoundInSource(): string[] {
  const texts = sourceFiles(uiRoot).map((file) => readFileSync(file, 'utf8'));
  // A constant name may stand for different keys in different files.
  const constants = new Map<string, Set<string>>();
  for (const text of texts) {
    for (const match of text.matchAll(new RegExp(String.raw`const\s+${CONSTANT}\s*=\s*${LITERAL}`, 'g'))) {
      constants.set(match[1], (constants.get(match[1]) ?? new Set()).add(match[2]));
    }
  }
  const valuesOf = (name: string) => [...(constants.get(name) ?? [])];
  const keys = new Set<string>();
  for (const name of constants.keys()) if (/KEY$|STORAGE/.test(name)) valuesOf(name).forEach((value) => keys.add(value));
  const calls = String.raw`[sS]torage\(?\)?\??\.(?:setItem|getItem|removeItem)\(\s*`;
  for (const text of texts) {
    const found = [...text.matchAll(new RegExp(calls + LITERAL, 'g'))].map((match) => match[1]);
    const named = [...text.matchAll(new RegExp(calls + CONSTANT, 'g'))].flatMap((match) => valuesOf(match[1]));
    for (const block of text.matchAll(/[sS]torageKeys?\s*=\s*\{([^}]*)\}/g)) {
      found.push(...[...block[1].matchAll(new RegExp(LITERAL, 'g'))].map((match) => match[1]));
    }
    if (text.includes('persist(')) {
      found.push(...[...text.matchAll(new RegExp(String.raw`\bname:\s*${LITERAL}`, 'g'))].map((match) => match[1]));
      named.push(...[...text.matchAll(new RegExp(String.raw`\bname:\s*${CONSTANT}`, 'g'))].flatMap((match) => valuesOf(match[1])));
    }
    for (const key of [...found, ...named]) keys.add(key);
  }
  return [...keys].sort();
}
