import { describe, expect, it } from 'vitest';
import { checkCatalogue } from './checkCatalogue';
import { UNKNOWN_ERROR, failureText, runCheck, type CheckClock } from './runCheck';
import { RESET_LINE, RUN_ALL_START, createTestRunnerStore, runAllEnd } from './testRunnerStore';

// A clock whose waits pass at once and whose draws come from a list (then a fixed value).
function scriptedClock(draws: number[], fallback = 0.5): CheckClock & { waits: number[] } {
  let time = 0;
  const waits: number[] = [];
  return {
    waits,
    sleep: async (ms) => {
      waits.push(ms);
      time += ms;
    },
    random: () => draws.shift() ?? fallback,
    now: () => time,
  };
}

const timeOfDay = () => '10:00:00';

describe('one check', () => {
  it.each([
    [[0, 0.5], true, 300],
    [[1, 0.1], false, 1000],
    [[0.5, 0.11], true, 650],
  ])('draws %j pass=%s after %i ms', async (draws, success, duration) => {
    const lines: string[] = [];
    const outcome = await runCheck('图片生成', scriptedClock(draws), (line) => lines.push(line));
    expect(outcome).toEqual(success ? { success, duration } : { success, duration, error: failureText('图片生成') });
    expect(lines[0]).toBe('开始执行测试: 图片生成');
    expect(lines[1]).toBe(success ? `✓ 测试通过: 图片生成 (${duration}ms)` : '✗ 测试失败: 图片生成 - 模拟错误: 测试 "图片生成" 失败');
  });

  it.each([
    [new Error('磁盘已满'), '磁盘已满'],
    ['plain', UNKNOWN_ERROR],
  ])('a thrown %s is logged as an exception', async (thrown, message) => {
    const lines: string[] = [];
    const clock = { ...scriptedClock([]), sleep: () => Promise.reject(thrown) };
    expect(await runCheck('x', clock, (line) => lines.push(line))).toMatchObject({ success: false, error: message });
    expect(lines.at(-1)).toBe(`✗ 测试异常: x - ${message}`);
  });
});

describe('test runner store', () => {
  it('starts with the 21 checks of five suites, all idle and expanded, log closed and empty', () => {
    const state = createTestRunnerStore().getState();
    expect(state.tests).toHaveLength(21);
    expect(state.tests.every((test) => test.status === 'idle')).toBe(true);
    expect(state.tests.map((test) => test.id)).toEqual(checkCatalogue.flatMap((suite) => suite.checks.map((check) => check.id)));
    expect(state.expanded).toEqual(['api', 'generation', 'task', 'storage', 'integration']);
    expect(state).toMatchObject({ running: false, logs: [], logOpen: false });
  });

  it('runs all in order; the final counts add up to 21 and match the checks', async () => {
    // Every third check draws a failure.
    const draws = Array.from({ length: 21 }, (_, i) => [0.5, i % 3 === 0 ? 0.05 : 0.9]).flat();
    const clock = scriptedClock(draws);
    const store = createTestRunnerStore({ clock, timeOfDay });
    store.getState().toggleLog();
    await store.getState().runAll();
    const { tests, logs, running } = store.getState();
    const passed = tests.filter((test) => test.status === 'passed').length;
    const failed = tests.filter((test) => test.status === 'failed').length;
    expect([passed, failed]).toEqual([14, 7]);
    expect(logs[0]).toBe(`[10:00:00] ${RUN_ALL_START}`);
    expect(logs.at(-1)).toBe(`[10:00:00] ${runAllEnd(14, 7)}`);
    expect(logs).toHaveLength(1 + 21 * 2 + 1);
    expect(tests[0]).toMatchObject({ status: 'failed', error: failureText('API密钥管理'), duration: 650 });
    expect(clock.waits.every((ms) => ms >= 300 && ms <= 1000)).toBe(true);
    expect(running).toBe(false);
  });

  it('ignores other runs and reset while running', async () => {
    const store = createTestRunnerStore({ clock: scriptedClock([]), timeOfDay });
    const all = store.getState().runAll();
    expect(store.getState().running).toBe(true);
    await store.getState().runOne('int-5');
    store.getState().reset();
    expect(store.getState().logs).not.toContain(`[10:00:00] ${RESET_LINE}`);
    await all;
    expect(store.getState().logs.filter((line) => line.includes('数据流完整性'))).toHaveLength(2);
  });

  it('runs one check without emptying the log; reset leaves only the reset line', async () => {
    const store = createTestRunnerStore({ clock: scriptedClock([]), timeOfDay });
    await store.getState().runOne('gen-2');
    await store.getState().runOne('gen-3');
    expect(store.getState().logs).toHaveLength(4);
    expect(store.getState().tests.find((test) => test.id === 'gen-3')).toMatchObject({ status: 'passed', duration: 650 });
    store.getState().reset();
    expect(store.getState().logs).toEqual([`[10:00:00] ${RESET_LINE}`]);
    expect(store.getState().tests.every((test) => test.status === 'idle' && test.duration === undefined && test.error === undefined)).toBe(true);
  });

  it('collapsing a suite keeps its results', async () => {
    const store = createTestRunnerStore({ clock: scriptedClock([]), timeOfDay });
    await store.getState().runOne('api-1');
    store.getState().toggleSuite('api');
    expect(store.getState().expanded).not.toContain('api');
    store.getState().toggleSuite('api');
    expect(store.getState().expanded).toContain('api');
    expect(store.getState().tests[0].status).toBe('passed');
  });

  it('a disposed store is not touched by the run still in flight', async () => {
    let release: () => void = () => {};
    const clock: CheckClock = { sleep: () => new Promise((resolve) => (release = resolve)), random: () => 0.5, now: () => 0 };
    const store = createTestRunnerStore({ clock, timeOfDay });
    const all = store.getState().runAll();
    store.getState().dispose();
    const before = store.getState();
    release();
    await all;
    expect(store.getState()).toBe(before);
  });
});
