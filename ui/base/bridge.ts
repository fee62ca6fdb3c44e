import { argumentProblem, unreadableArgumentsText } from './bridgeArguments';
import type { HostIpc, InvokeOptions } from './host-globals';

/** True when the page runs inside the desktop shell (its command bridge is present). */
export function isHostAvailable(): boolean {
  return typeof window !== 'undefined' && typeof window.__LUMEN_IPC__?.invoke === 'function';
}

export function hostIpc(): HostIpc {
  const ipc = typeof window !== 'undefined' ? window.__LUMEN_IPC__ : undefined;
  if (!ipc) throw '桌面宿主不可用';
  return ipc;
}

/**
 * Calls a host command by name. Resolves with the answer; rejects with the
 * host's error text itself (a plain string), as the host sends it. Arguments
 * that cannot cross as JSON are refused here, naming the command, so the call
 * never waits for an answer that cannot come.
 */
export function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  return send(command, args) as Promise<T>;
}

/**
 * Calls a host command that answers bytes (read_file) and takes them as a Blob
 * of `type`, which the bridge builds from the answer's parts as they arrive:
 * the page never holds the whole answer as an array beside the Blob's own copy.
 */
export function invokeForBlob(command: string, args: Record<string, unknown>, type: string): Promise<Blob> {
  return send(command, args, { bytesAs: 'blob', type }) as Promise<Blob>;
}

function send(command: string, args: Record<string, unknown>, options?: InvokeOptions): Promise<unknown> {
  let ipc: HostIpc;
  try {
    ipc = hostIpc();
  } catch (text) {
    return Promise.reject(text);
  }
  const problem = argumentProblem(args);
  if (problem) return Promise.reject(unreadableArgumentsText(command, problem));
  return options ? ipc.invoke(command, args, options) : ipc.invoke(command, args);
}
