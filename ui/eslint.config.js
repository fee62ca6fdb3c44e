// Lint for the interface. Besides the usual TypeScript and hook rules it keeps
// the layers running one way: a folder imports only from the folders below it.
// The layers are zones over resolved paths, so every spelling of an import
// ("./../x", "../../../x", import()) at any depth is judged by where it lands.
import js from '@eslint/js';
import boundaries from 'eslint-plugin-boundaries';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

/**
 * The layers from the bottom up. Each tier holds sibling zones: a zone may use
 * every zone of the tiers before its own, never a sibling or a later tier.
 * Folders are relative to `ui/`; a file belongs to the deepest zone whose folder holds it.
 */
const generationJobs = ['catalogs', 'stores', 'clients', 'registry', 'llm', 'tasks', 'queue', 'scheduler', 'execution', 'workflow'];
/** The editor's rooms: node families are siblings, each built on the node kit. */
const editorRooms = [
  ['widgets'],
  ['viewport'],
  ['actions'],
  ['viewer'],
  ['prompt'],
  ['nodes/kit'],
  ['nodes/input', 'nodes/output', 'nodes/image', 'nodes/video', 'nodes/seedream', 'nodes/speech'],
  ['nodes'],
  ['library'],
  ['canvas'],
  ['layout'],
];

/** Zones of tiers inside `parent`, each using `beneath` and the tiers before it; then `parent` itself over all of them. */
function tiersOf(parent, tiers, beneath) {
  const zones = [];
  const done = [];
  for (const tier of tiers) {
    const folders = tier.map((room) => `${parent}/${room}`);
    zones.push(...folders.map((folder) => ({ folder, uses: [...beneath, ...done] })));
    done.push(...folders);
  }
  zones.push({ folder: parent, uses: [...beneath, ...done] });
  return { zones, all: [parent, ...done] };
}

const beneathGeneration = ['base', 'storage', 'graph'];
const generation = tiersOf('generation', generationJobs.map((job) => [job]), beneathGeneration);
const editor = tiersOf('editor', editorRooms, [...beneathGeneration, ...generation.all]);
const zones = [
  { folder: 'base', uses: [] },
  { folder: 'storage', uses: ['base'] },
  { folder: 'graph', uses: ['base', 'storage'] },
  ...generation.zones,
  ...editor.zones,
  { folder: 'workspace', uses: [...beneathGeneration, ...generation.all] },
  { folder: 'app', uses: [...beneathGeneration, ...generation.all, ...editor.all, 'workspace'] },
];
/** Deepest folders first: a file is matched by the first zone that holds it. */
const byDepth = [...zones].sort((a, b) => b.folder.split('/').length - a.folder.split('/').length);

const layerRules = {
  files: ['**/*.{ts,tsx}'],
  plugins: { boundaries },
  settings: {
    'import/resolver': { node: { extensions: ['.ts', '.tsx', '.js', '.mjs'] } },
    'boundaries/elements': byDepth.map(({ folder }) => ({ type: folder, pattern: folder, partialMatch: false })),
    'boundaries/legacy-templates': false,
  },
  rules: {
    'boundaries/dependencies': [
      'error',
      {
        default: 'disallow',
        message: '{{ from.element.type }}/ may not import {{ to.element.type }}/: imports only go down the layers.',
        policies: zones.map(({ folder, uses }) => ({
          from: { element: { type: folder } },
          allow: { to: { element: { type: uses.length > 0 ? uses : '!**' } } },
        })),
      },
    ],
  },
};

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
  layerRules,
);
