// The generation nodes' view of their run record (`data.task`).
import type { NodeData } from '../../../base/graphTypes';
import { MISSING_API_KEY } from '../../../generation/registry/missingKey';

export interface NodeTask {
  status?: string;
  progress?: number;
  resultUrl?: string;
  resultUrls?: string[];
  error?: string;
}

export function taskOf(data: NodeData): NodeTask | undefined {
  const task = data.task;
  return task && typeof task === 'object' && !Array.isArray(task) ? (task as NodeTask) : undefined;
}

export function runButtonLabel(task: NodeTask | undefined, noModel: boolean): string {
  if (task?.status === 'processing') return `生成中 ${typeof task.progress === 'number' ? task.progress : 0}%`;
  if (noModel) return MISSING_API_KEY;
  return '开始生成';
}
