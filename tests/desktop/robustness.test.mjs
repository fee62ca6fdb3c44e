// The real program: every bridge call settles, whatever it is given. Pipes are
// refused at once (also many at a time), arguments JSON cannot hold are refused
// naming the command, and the window keeps answering.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { Desktop } from './harness.mjs';

describe('bridge robustness in the real program', () => {
  const desktop = new Desktop();
  let driver;

  before(async () => {
    driver = await desktop.start();
  });
  after(() => desktop.dispose());

  /** Calls `command` with the arguments the page-side expression `argsExpression` builds; answers the settled outcome. */
  function invokeWith(command, argsExpression) {
    return driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       const args = (${argsExpression})();
       window.__LUMEN_IPC__.invoke(arguments[0], args).then(
         (value) => done({ ok: true, value: value instanceof Uint8Array ? { bytes: value.length } : value }),
         (error) => done({ ok: false, error }));`,
      command,
    );
  }

  test('a pipe is refused at once, also two dozen at a time, and the window stays responsive', async () => {
    const pipe = join(desktop.home, 'x.png');
    execFileSync('mkfifo', [pipe]);
    const answers = await driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       const calls = [];
       for (let i = 0; i < 24; i += 1) calls.push(window.__LUMEN_IPC__.invoke(i % 2 ? 'read_file' : 'copy_file',
         i % 2 ? { path: arguments[0] } : { source: arguments[0], dest: arguments[0] + '.copy' }));
       Promise.allSettled(calls).then((all) => done(all.map((a) => a.reason ?? a.value)));`,
      pipe,
    );
    assert.equal(answers.length, 24);
    for (const [i, answer] of answers.entries()) {
      assert.equal(answer, `${i % 2 ? '读取文件失败' : '复制文件失败'}: not a regular file (named pipe)`);
    }
    assert.deepEqual(await desktop.invoke('get_file_info', { path: pipe }), {
      ok: false,
      error: '不支持的文件类型: not a regular file (named pipe)',
      type: 'string',
    });
    assert.deepEqual(await desktop.invoke('load_config', { path: pipe }), {
      ok: false,
      error: '读取配置文件失败: not a regular file (named pipe)',
      type: 'string',
    });
    assert.deepEqual(await desktop.invoke('check_directory_exists', { path: desktop.home }), { ok: true, value: true });
  });

  test('arguments JSON cannot hold are refused naming the command', async () => {
    const refusal = (why) => `invalid args for command \`read_file\`: the arguments could not be read (${why})`;
    const cases = [
      ['() => () => "/tmp"', refusal('not a JSON value')],
      ['() => Symbol("p")', refusal('not a JSON value')],
      ['() => { const a = { path: "/tmp" }; a.self = a; return a; }', /^invalid args for command `read_file`: the arguments could not be read \(.*cyclic/i],
      ['() => ({ get path() { throw new Error("no path"); } })', refusal('no path')],
      ['() => ({ path: "/tmp/\\ud800" })', refusal('invalid string at line 1 column 21')],
      [
        '() => { let v = []; for (let i = 0; i < 60000; i += 1) v = [v]; return { path: v }; }',
        /^invalid args for command `read_file`: the arguments could not be read \(/,
      ],
    ];
    for (const [expression, expected] of cases) {
      const answer = await invokeWith('read_file', expression);
      assert.equal(answer.ok, false, expression);
      if (expected instanceof RegExp) assert.match(answer.error, expected, expression);
      else assert.equal(answer.error, expected, expression);
    }
    assert.deepEqual(await desktop.invoke('check_directory_exists', { path: desktop.home }), { ok: true, value: true });
  });
});
