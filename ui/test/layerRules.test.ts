// @vitest-environment node
// The lint zones, judged on imports written the ways people write them: every
// import that goes up a layer is refused, whatever its spelling or depth, and
// imports that go down pass.
import { readdirSync } from 'node:fs';
import { join, relative } from 'node:path';
import { ESLint } from 'eslint';
import { beforeAll, describe, expect, it } from 'vitest';

const ui = join(__dirname, '..');

/** The layers from the bottom up; a later layer may use an earlier one, never the other way. */
const generationJobs = ['catalogs', 'stores', 'clients', 'registry', 'llm', 'tasks', 'queue', 'scheduler', 'execution', 'workflow'];
const layers = ['base', 'storage', 'graph', ...generationJobs.map((job) => `generation/${job}`)];
/** The editor's rooms, bottom up; rooms of one tier are siblings that must not use each other. */
const editorTiers = [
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
].map((tier) => tier.map((room) => `editor/${room}`));
const editorRooms = editorTiers.flat();
/** The editor's sibling, and the page that composes them all. */
const workspace = 'workspace';
const top = 'app';

/** A real source file of a folder, so the import resolves as a real one would. */
function someFileIn(folder: string): string {
  const name = readdirSync(join(ui, folder)).find((entry) => /^[^.]+\.tsx?$/.test(entry));
  if (!name) throw new Error(`no source file directly in ${folder}/`);
  return `${folder}/${name.replace(/\.tsx?$/, '')}`;
}

/** The specifier a file at `from` writes to reach `target` (both relative to ui/). */
function specifier(from: string, target: string): string {
  const path = relative(join(ui, from, '..'), join(ui, target));
  return path.startsWith('.') ? path : `./${path}`;
}

let eslint: ESLint;
beforeAll(async () => {
  eslint = new ESLint({ cwd: ui });
  // The first lint loads the configuration, the plugins and the parser: a busy
  // machine takes longer than one case may, so that is paid for here.
  await eslint.lintText('export {};\n', { filePath: join(ui, 'base/layerProbe.ts') });
}, 180_000);

async function layerErrors(from: string, code: string): Promise<string[]> {
  const [result] = await eslint.lintText(code, { filePath: join(ui, from) });
  return result.messages.filter((message) => message.ruleId === 'boundaries/dependencies').map((message) => message.message);
}

const pairs = (from: string, targets: string[]) => targets.map((to): [string, string] => [from, to]);
const upward: [string, string][] = [
  ...layers.flatMap((from, index) => pairs(from, [...layers.slice(index + 1), ...editorRooms, workspace, top])),
  ...editorTiers.flatMap((tier, index) =>
    tier.flatMap((from) => pairs(from, [...tier.filter((room) => room !== from), ...editorTiers.slice(index + 1).flat(), workspace, top])),
  ),
  ...pairs(workspace, [...editorRooms, top]),
];

describe('layer zones', () => {
  it.each(upward)('refuse %s/ importing %s/', async (from, to) => {
    const file = `${from}/layerProbe.ts`;
    const errors = await layerErrors(file, `import { x } from '${specifier(file, someFileIn(to))}';\nexport const y = x;\n`);
    expect(errors).toEqual([`${from}/ may not import ${to}/: imports only go down the layers.`]);
  });

  const graphToEditor = 'graph/layerProbe.ts';
  it.each([
    ['a "./../" form', 'graph/layerProbe.ts', (target: string) => `./${specifier(graphToEditor, target)}`],
    ['a "./../../" form from a sub-folder', 'graph/deeper/layerProbe.ts', (target: string) => `./${specifier('graph/deeper/layerProbe.ts', target)}`],
    ['a round trip through another layer', 'graph/layerProbe.ts', (target: string) => `../storage/../${target}`],
    ['eight folders down', 'graph/a/b/c/d/e/f/g/layerProbe.ts', (target: string) => specifier('graph/a/b/c/d/e/f/g/layerProbe.ts', target)],
  ])('refuse %s', async (_name, from, spell) => {
    const errors = await layerErrors(from, `import { x } from '${spell(someFileIn('editor/canvas'))}';\nexport const y = x;\n`);
    expect(errors).toEqual(['graph/ may not import editor/canvas/: imports only go down the layers.']);
  });

  it.each([
    ['a type-only import', (target: string) => `import type { X } from '${target}';\nexport type Y = X;\n`],
    ['an import() call', (target: string) => `export const load = () => import('${target}');\n`],
    ['a re-export', (target: string) => `export * from '${target}';\n`],
  ])('refuse %s that goes up', async (_name, write) => {
    const from = 'generation/clients/layerProbe.ts';
    const errors = await layerErrors(from, write(specifier(from, someFileIn('generation/registry'))));
    expect(errors).toEqual(['generation/clients/ may not import generation/registry/: imports only go down the layers.']);
  });

  it.each([
    ['app', 'editor/canvas'],
    ['app', 'workspace'],
    ['editor/canvas', 'editor/nodes'],
    ['editor/nodes/image', 'editor/nodes/kit'],
    ['editor/layout', 'editor/canvas'],
    ['editor/nodes/kit', 'generation/workflow'],
    ['workspace', 'graph'],
    ['generation/workflow', 'generation/tasks'],
    ['generation/registry', 'generation/clients'],
    ['storage', 'base'],
  ])('let %s/ import %s/', async (from, to) => {
    const file = `${from}/layerProbe.ts`;
    expect(await layerErrors(file, `import { x } from '${specifier(file, someFileIn(to))}';\nexport const y = x;\n`)).toEqual([]);
  });
});
