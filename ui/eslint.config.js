// Lint for the interface. Besides the usual TypeScript and hook rules it keeps
// the layers running one way: a folder imports only from the folders below it.
import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

/** Each folder and the folders it must not import (the ones above it, and its sibling). */
const forbidden = {
  base: ['storage', 'graph', 'generation', 'editor', 'workspace', 'app'],
  storage: ['graph', 'generation', 'editor', 'workspace', 'app'],
  graph: ['generation', 'editor', 'workspace', 'app'],
  generation: ['editor', 'workspace', 'app'],
  editor: ['workspace', 'app'],
  workspace: ['editor', 'app'],
};

/** Inside generation/ the job folders run one way too. */
const forbiddenInGeneration = {
  catalogs: ['stores', 'clients', 'registry', 'execution', 'workflow', 'tasks', 'scheduler', 'queue', 'llm'],
  stores: ['clients', 'registry', 'execution', 'workflow', 'tasks', 'scheduler', 'queue', 'llm'],
  clients: ['registry', 'execution', 'workflow', 'tasks', 'scheduler', 'queue', 'llm'],
  registry: ['execution', 'workflow', 'tasks', 'scheduler', 'queue'],
};

const MAX_DEPTH = 6;

/** A pattern for a file `depth` folders below `ui/`: `depth` "../" steps reach a top folder exactly. */
function pattern(depth, names, message) {
  return { regex: `^(\\.\\./){${depth}}(${names.join('|')})(/|$)`, message };
}

/** The same patterns for import declarations and for import() calls. */
function restrict(files, patterns) {
  const calls = patterns.map(({ regex, message }) => ({
    selector: `ImportExpression > Literal[value=/${regex.replace(/\//g, '\\/')}/]`,
    message,
  }));
  return { files, rules: { 'no-restricted-imports': ['error', { patterns }], 'no-restricted-syntax': ['error', ...calls] } };
}

const glob = (folder, depth) => [`${folder}/${'*/'.repeat(depth - 1)}*.{ts,tsx}`];

/** One config per folder and depth (a later config for the same rule replaces the earlier). */
const layerRules = [
  ...Object.entries(forbidden).flatMap(([folder, above]) =>
    Array.from({ length: MAX_DEPTH }, (_, index) =>
      restrict(glob(folder, index + 1), [pattern(index + 1, above, `${folder}/ may not import ${above.join(', ')}: imports only go down the layers.`)]),
    ),
  ),
  ...Object.entries(forbiddenInGeneration).flatMap(([job, above]) =>
    Array.from({ length: MAX_DEPTH - 1 }, (_, index) =>
      restrict(glob(`generation/${job}`, index + 1), [
        pattern(index + 2, forbidden.generation, `generation/ may not import ${forbidden.generation.join(', ')}: imports only go down the layers.`),
        pattern(index + 1, above, `generation/${job}/ may not import generation/${above.join(', generation/')}: imports only go down the layers.`),
      ]),
    ),
  ),
];

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**'] },
  {
    files: ['**/*.{ts,tsx}'],
    extends: [js.configs.recommended, ...tseslint.configs.recommended],
    plugins: { 'react-hooks': reactHooks },
    languageOptions: { globals: { ...globals.browser } },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
  {
    // The service clients read answers whose shape belongs to each service; tests poke at records freely.
    files: ['generation/clients/**/*.{ts,tsx}', '**/*.test.{ts,tsx}'],
    rules: { '@typescript-eslint/no-explicit-any': 'off' },
  },
  {
    files: ['**/*.mjs', '*.js'],
    extends: [js.configs.recommended],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  ...layerRules,
);
