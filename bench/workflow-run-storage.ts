// Bundled by bench/workflow-run.mjs: the real whole-workflow run, task store and
// canvas store in Node, with generators that report progress and answer at once.
import { useCanvasStore } from '../ui/graph/canvasStore';
import type { GraphEdge, GraphNode } from '../ui/base/graphTypes';
import { useTaskStore } from '../ui/generation/tasks/taskStore';
import type { GenerationTask } from '../ui/generation/tasks/taskTypes';
import { createNodeDispatch, useWorkflowExecutionStore } from '../ui/generation/workflow/workflowExecutionStore';

export interface StorageFigures {
  nodes: number;
  progressReports: number;
  bytesDuringReports: number;
  writesDuringReports: number;
  canvasBytes: number;
  tasksBytes: number;
}

/**
 * Runs n image nodes fed by one prompt node. `sample` of them, spread over the
 * run, go through the real node run and report `reports` progress steps; the
 * others end at once. The task list starts at the size a full run ends with, so
 * the figures are those of the run's last and heaviest reports.
 */
export async function runStorageBench(
  n: number,
  reports: number,
  sample: number,
  meter: { bytes: number; writes: number; sizes: Map<string, number> },
): Promise<StorageFigures> {
  const nodes: GraphNode[] = [
    { id: 'prompt', type: 'prompt', position: { x: 0, y: 0 }, data: { type: 'prompt', label: '提示词', prompt: 'a lighthouse at dusk, volumetric light, 35mm', negativePrompt: 'blurry' } },
  ];
  const edges: GraphEdge[] = [];
  for (let i = 0; i < n; i += 1) {
    const id = `image-${i}`;
    nodes.push({
      id,
      type: 'imageGen',
      position: { x: 400 + (i % 40) * 320, y: Math.floor(i / 40) * 420 },
      data: {
        type: 'imageGen',
        label: '图片生成',
        params: { modelProvider: 'doubao', modelId: 'doubao-seedream-4-0-250828', generationMode: 'text_to_image', resolution: '1:1', aspectRatio: '1:1', quality: 'hd', style: 'none', cfgScale: 7.5, steps: 30, seed: -1 },
      },
    });
    edges.push({ id: `e-${i}`, source: 'prompt', target: id, sourceHandle: 'prompt', targetHandle: 'prompt', type: 'custom' });
  }
  const every = Math.max(1, Math.floor(n / sample));
  const sampled = new Set(nodes.slice(1).filter((_, i) => i % every === 0).map((node) => node.id));
  const earlier: Record<string, GenerationTask> = {};
  for (const node of nodes.slice(1)) {
    if (sampled.has(node.id)) continue;
    const id = `earlier-${node.id}`;
    earlier[id] = { id, nodeId: node.id, type: 'image', status: 'completed', priority: 'normal', progress: 100, resultUrl: 'http://127.0.0.1:9/media/image.png', createdAt: new Date().toISOString(), completedAt: new Date().toISOString() };
  }
  useCanvasStore.setState({ nodes, edges });
  useTaskStore.setState({ tasks: earlier });

  let progressReports = 0;
  let bytesDuringReports = 0;
  let writesDuringReports = 0;
  const generate = async (_params: unknown, _keys: unknown, onProgress?: (p: number) => void) => {
    for (let step = 1; step <= reports; step += 1) {
      const before = { bytes: meter.bytes, writes: meter.writes };
      onProgress?.(Math.round((step / (reports + 1)) * 100));
      progressReports += 1;
      bytesDuringReports += meter.bytes - before.bytes;
      writesDuringReports += meter.writes - before.writes;
      await Promise.resolve();
    }
    return { taskId: 't', status: 'completed' as const, resultUrl: 'http://127.0.0.1:9/media/image.png' };
  };
  const realRun = createNodeDispatch({ image: generate, video: generate });
  await useWorkflowExecutionStore.getState().executeWorkflow({ dispatch: (id) => (sampled.has(id) ? realRun(id) : Promise.resolve()) });
  return {
    nodes: n,
    progressReports,
    bytesDuringReports,
    writesDuringReports,
    canvasBytes: meter.sizes.get('lumen-weave-canvas') ?? 0,
    tasksBytes: meter.sizes.get('lumen-weave-tasks') ?? 0,
  };
}
