import { DEFAULT_TIMEOUT_MS } from './baseGenerator';
import { generationClock } from './generationClock';

export const TIMED_OUT_ERROR = (ms: number) => `请求超时 (${ms}ms)`;

/**
 * One fetch whose answer must arrive within the time limit, so a service that
 * never answers cannot hold a run forever. The limit covers reading the body.
 */
export async function timedFetch(
  url: string,
  init: RequestInit,
  read: (response: Response) => Promise<unknown>,
  timeoutMs = DEFAULT_TIMEOUT_MS,
): Promise<unknown> {
  const controller = new AbortController();
  const timer = generationClock.setTimer(() => controller.abort(), timeoutMs);
  try {
    const response = await fetch(url, { ...init, signal: controller.signal });
    return await read(response);
  } catch (error) {
    if (controller.signal.aborted) throw new Error(TIMED_OUT_ERROR(timeoutMs), { cause: error });
    throw error;
  } finally {
    generationClock.clearTimer(timer);
  }
}
