// The file commands through the real program's bridge: bytes arrive as a
// Uint8Array, records keep their key order, refusals are the host's texts.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Desktop } from './harness.mjs';

const desktop = new Desktop();
const folder = mkdtempSync(join(tmpdir(), 'lumen-files-'));

/** The answer's keys in the order the page sees them (WebDriver does not keep that order). */
async function keysInPage(command, args) {
  return desktop.driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     window.__LUMEN_IPC__.invoke(arguments[0], arguments[1]).then(
       (value) => done(Object.keys(Array.isArray(value) ? value[0] : value)),
       (error) => done(['error', String(error)]));`,
    command,
    args,
  );
}

before(async () => {
  await desktop.start();
});

after(async () => {
  await desktop.dispose();
  rmSync(folder, { recursive: true, force: true });
});

test('read_file answers a Uint8Array holding the file bytes', async () => {
  // The harness reports a Uint8Array answer as {bytes: [...]}; anything else comes back as it is.
  const path = join(folder, 'every-byte.bin');
  const content = Buffer.from(Array.from({ length: 256 }, (_, i) => i));
  writeFileSync(path, content);
  const answer = await desktop.invoke('read_file', { path });
  assert.equal(answer.ok, true);
  assert.deepEqual(answer.value.bytes, Array.from(content));

  const empty = join(folder, 'empty.png');
  writeFileSync(empty, '');
  assert.deepEqual((await desktop.invoke('read_file', { path: empty })).value, { bytes: [] });
});

test('read_file refuses a missing file and a folder with the host texts', async () => {
  const missing = await desktop.invoke('read_file', { path: join(folder, 'none.png') });
  assert.deepEqual(missing, {
    ok: false,
    error: '无法读取文件元数据: No such file or directory (os error 2)',
    type: 'string',
  });
  const directory = await desktop.invoke('read_file', { path: folder });
  assert.equal(directory.error, '读取文件失败: Is a directory (os error 21)');
});

test('get_file_info and get_files_info describe files with keys in ascending order', async () => {
  const path = join(folder, 'Holiday.JPG');
  writeFileSync(path, 'abc');
  const info = await desktop.invoke('get_file_info', { path });
  assert.deepEqual(await keysInPage('get_file_info', { path }), ['extension', 'mimeType', 'name', 'path', 'size', 'type']);
  assert.deepEqual(info.value, {
    extension: 'jpg',
    mimeType: 'image/jpeg',
    name: 'Holiday.JPG',
    path,
    size: 3,
    type: 'image',
  });

  const missing = join(folder, 'gone.mp4');
  const items = await desktop.invoke('get_files_info', { paths: [path, missing] });
  assert.equal(items.value.length, 2);
  assert.equal(items.value[1].type, 'error');
  assert.equal(items.value[1].error, '文件不存在');
  assert.equal((await desktop.invoke('get_file_info', { path: missing })).error, '文件不存在');
});

test('folder commands list, create and check', async () => {
  const base = join(folder, 'listing');
  assert.equal((await desktop.invoke('create_directory', { path: join(base, 'Zeta'), recursive: true })).value, null);
  mkdirSync(join(base, 'A'));
  writeFileSync(join(base, 'b.txt'), 'bb');
  writeFileSync(join(base, 'a.png'), 'a');
  const listing = await desktop.invoke('read_directory', { path: base });
  assert.deepEqual(
    listing.value.map((entry) => [entry.name, entry.type]),
    [['A', 'directory'], ['Zeta', 'directory'], ['a.png', 'file'], ['b.txt', 'file']],
  );
  assert.deepEqual(await keysInPage('read_directory', { path: base }), ['modified', 'name', 'path', 'size', 'type']);
  assert.equal((await desktop.invoke('check_directory_exists', { path: base })).value, true);
  assert.equal((await desktop.invoke('read_directory', { path: join(base, 'b.txt') })).error, '路径不是目录');
});

test('file operations answer paths and refuse what they must', async () => {
  const source = join(folder, 'ops-source.txt');
  writeFileSync(source, 'payload');
  const copy = join(folder, 'ops', 'deep', 'copy.txt');
  assert.equal((await desktop.invoke('copy_file', { source, dest: copy })).value, copy);
  assert.equal(readFileSync(copy, 'utf8'), 'payload');

  assert.equal((await desktop.invoke('rename_file', { oldPath: copy, newName: 'ops-source.txt' })).value, join(folder, 'ops', 'deep', 'ops-source.txt'));
  writeFileSync(join(folder, 'taken.txt'), 'mine');
  assert.equal((await desktop.invoke('rename_file', { oldPath: source, newName: 'taken.txt' })).error, '目标文件已存在');
  assert.equal(readFileSync(join(folder, 'taken.txt'), 'utf8'), 'mine');

  const missing = join(folder, 'ops-missing');
  const partial = await desktop.invoke('delete_files', { paths: [source, missing] });
  assert.equal(partial.error, `部分删除失败: ${missing}: 文件/目录不存在`);
  assert.equal(existsSync(source), false);
});

test('validate_path and get_disk_space answer records', async () => {
  const target = join(folder, 'storage', 'images');
  const validation = await desktop.invoke('validate_path', { path: target });
  assert.equal(validation.value.created, true);
  assert.deepEqual(await keysInPage('validate_path', { path: target }), [
    'valid', 'exists', 'is_directory', 'can_read', 'can_write', 'error', 'created',
  ]);
  const space = await desktop.invoke('get_disk_space', { path: join(folder, 'not', 'yet') });
  assert.deepEqual(await keysInPage('get_disk_space', { path: join(folder, 'not', 'yet') }), [
    'freeSpace', 'isLowSpace', 'totalSpace', 'usagePercent', 'usedSpace',
  ]);
  assert.ok(space.value.totalSpace > 0);
  const drives = await desktop.invoke('get_available_drives', {});
  assert.ok(Array.isArray(drives.value));
});
