// Which toast a change of the whole-workflow run's flag or progress adds.
import type { ExecutionProgress } from '../../generation/tasks/taskTypes';

export interface ExecutionToast {
  id: string;
  type: 'loading' | 'success';
  title: string;
  message: string;
  /** Milliseconds shown; 0 keeps it until closed. */
  duration?: number;
}

export const DEFAULT_TOAST_MS = 3000;
export const RUNNING_TITLE = '工作流执行中';
export const DONE_TITLE = '工作流执行完成';

export function toastFor(isRunning: boolean, progress: ExecutionProgress, id: string): ExecutionToast | null {
  if (isRunning && progress.total > 0) {
    return { id, type: 'loading', title: RUNNING_TITLE, message: `进度: ${progress.completed}/${progress.total}`, duration: 0 };
  }
  if (!isRunning && progress.completed > 0) {
    return { id, type: 'success', title: DONE_TITLE, message: `成功执行 ${progress.completed} 个节点`, duration: DEFAULT_TOAST_MS };
  }
  return null;
}

/**
 * The toasts after adding one. Every loading toast shows the run's present
 * progress, so a new one takes the place of those already shown instead of
 * piling up one per progress step.
 */
export function withToast(toasts: readonly ExecutionToast[], toast: ExecutionToast): ExecutionToast[] {
  const kept = toast.type === 'loading' ? toasts.filter((shown) => shown.type !== 'loading') : [...toasts];
  return [...kept, toast];
}
