import { errorText } from '../../base/plainObject';
// One simulated check: a random wait of 300-1000 ms, then a pass nine times in ten.

export const MIN_WAIT_MS = 300;
export const WAIT_SPREAD_MS = 700;
export const FAIL_SHARE = 0.1;
export const UNKNOWN_ERROR = '未知错误';

export interface CheckClock {
  sleep(ms: number): Promise<void>;
  random(): number;
  now(): number;
}

export const realClock: CheckClock = {
  sleep: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
  random: () => Math.random(),
  now: () => Date.now(),
};

export interface CheckOutcome {
  success: boolean;
  duration: number;
  error?: string;
}

export const failureText = (name: string) => `模拟错误: 测试 "${name}" 失败`;

export async function runCheck(name: string, clock: CheckClock, log: (message: string) => void): Promise<CheckOutcome> {
  const start = clock.now();
  try {
    log(`开始执行测试: ${name}`);
    await clock.sleep(MIN_WAIT_MS + clock.random() * WAIT_SPREAD_MS);
    const duration = clock.now() - start;
    if (clock.random() > FAIL_SHARE) {
      log(`✓ 测试通过: ${name} (${duration}ms)`);
      return { success: true, duration };
    }
    const error = failureText(name);
    log(`✗ 测试失败: ${name} - ${error}`);
    return { success: false, duration, error };
  } catch (thrown) {
    const message = errorText(thrown, UNKNOWN_ERROR);
    log(`✗ 测试异常: ${name} - ${message}`);
    return { success: false, duration: clock.now() - start, error: message };
  }
}
