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
 * The layers from the bottom up, each with the layers it may use besides itself.
 * Folders are relative to `ui/`; a file belongs to the first zone whose folder holds it.
 */
const generationJobs = ['catalogs', 'stores', 'clients', 'registry', 'llm', 'tasks', 'queue', 'scheduler', 'execution', 'workflow'];
const belowGeneration = ['base', 'storage', 'graph'];

const zones = [
  { folder: 'base', uses: [] },
  { folder: 'storage', uses: ['base'] },
  { folder: 'graph', uses: ['base', 'storage'] },
  // Inside generation/ the job folders run one way too: each uses only those before it.
  ...generationJobs.map((job, index) => ({
    folder: `generation/${job}`,
    uses: [...belowGeneration, ...generationJobs.slice(0, index).map((below) => `generation/${below}`)],
  })),
  { folder: 'generation', uses: [...belowGeneration, ...generationJobs.map((job) => `generation/${job}`)] },
];
const allGeneration = ['generation', ...generationJobs.map((job) => `generation/${job}`)];
zones.push(
  { folder: 'editor', uses: [...belowGeneration, ...allGeneration] },
  { folder: 'workspace', uses: [...belowGeneration, ...allGeneration] },
  { folder: 'app', uses: [...belowGeneration, ...allGeneration, 'editor', 'workspace'] },
);

const layerRules = {
  files: ['**/*.{ts,tsx}'],
  plugins: { boundaries },
  settings: {
    'import/resolver': { node: { extensions: ['.ts', '.tsx', '.js', '.mjs'] } },
    'boundaries/elements': zones.map(({ folder }) => ({ type: folder, pattern: folder, partialMatch: false })),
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
