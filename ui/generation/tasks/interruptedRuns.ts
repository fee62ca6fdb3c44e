// At start, a run that the previous session left "processing" can never end:
// mark it failed on the task and on the node's copy so the run button comes back.
import { useCanvasStore } from '../../graph/canvasStore';
import { useTaskStore } from './taskStore';
import { INTERRUPTED_RUN_ERROR } from './taskTypes';

export function failInterruptedRuns(): void {
  const { tasks } = useTaskStore.getState();
  // The store already failed them as it loaded; write that back so the record agrees.
  if (Object.keys(tasks).length > 0) useTaskStore.setState({ tasks });

  const { nodes, updateNodeData } = useCanvasStore.getState();
  for (const node of nodes) {
    const task = node.data?.task as { status?: unknown } | undefined;
    if (task && typeof task === 'object' && task.status === 'processing') {
      updateNodeData(node.id, { task: { ...task, status: 'failed', error: INTERRUPTED_RUN_ERROR } });
    }
  }
}
