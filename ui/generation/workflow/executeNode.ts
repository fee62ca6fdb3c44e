// One node of a whole-workflow run: inputs, parameters, service call, outcome on
// its task and on the node.
import type { GraphEdge, GraphNode } from '../../base/graphTypes';
import { nodeKind } from '../../graph/nodeKind';
import { Logger } from '../../base/logger';
import { generateImage, generateVideo } from '../registry/generatorRegistry';
import type { GenerationParams, GenerationResult } from '../clients/generationTypes';
import { TaskManager } from '../tasks/taskManager';
import type { GenerationTask, TaskKind } from '../tasks/taskTypes';
import { getAPIKeys } from './workflowKeys';
import { collectInputs, sanitizeParams } from './workflowInputs';
import { errorText } from '../../base/plainObject';

export const RUNNABLE_TYPES: ReadonlySet<string> = new Set(['imageGen', 'videoGen', 'seedream']);
export const IMAGE_FAILED = 'Generation failed';
export const VIDEO_FAILED = 'Video generation failed';
export const UNKNOWN_ERROR = 'Unknown error';

export type NodeDataWriter = (nodeId: string, patch: Record<string, unknown>) => void;

export interface Generators {
  image: typeof generateImage;
  video: typeof generateVideo;
}

export interface NodeRunDeps {
  writeNodeData: NodeDataWriter;
  addTask(task: GenerationTask): void;
  updateTask(id: string, patch: Partial<GenerationTask>): void;
  /** The generation entry points; replaceable for benchmarks. */
  generators?: Generators;
}

const entryPoints: Generators = { image: generateImage, video: generateVideo };

const text = (value: unknown): string | undefined => (typeof value === 'string' && value !== '' ? value : undefined);

function paramsOf(node: GraphNode): Record<string, unknown> {
  const params = node.data?.params;
  return params && typeof params === 'object' && !Array.isArray(params) ? params : {};
}

function buildParams(node: GraphNode, nodes: readonly GraphNode[], edges: readonly GraphEdge[], video: boolean): GenerationParams {
  const inputs = sanitizeParams(collectInputs(node.id, nodes, edges));
  const params = paramsOf(node);
  Logger.info('[executeNode] 节点类型:', nodeKind(node));
  Logger.info('[executeNode] 节点参数:', params);
  Logger.info('[executeNode] 收集的输入:', inputs);
  const provider = nodeKind(node) === 'seedream' ? 'seedream' : (text(params.modelProvider) ?? 'doubao');
  const built: GenerationParams = {
    ...params,
    modelProvider: provider,
    prompt: inputs.prompt ?? text(params.prompt) ?? '',
    negativePrompt: inputs.negativePrompt ?? text(params.negativePrompt) ?? '',
  };
  if (video) {
    built.referenceImage = inputs.referenceImage ?? (params.referenceImage as string | undefined);
    built.startImage = inputs.startImage ?? (params.startImage as string | undefined);
    built.endImage = inputs.endImage ?? (params.endImage as string | undefined);
    built.videoInput = inputs.video ?? params.videoInput;
  }
  return built;
}

/** How one node's run ended; null when the node is not one that runs. */
export type NodeRunStatus = 'completed' | 'failed' | null;

/** Runs one image, Seedream or video node; never throws. */
export async function executeNode(
  node: GraphNode,
  nodes: readonly GraphNode[],
  edges: readonly GraphEdge[],
  deps: NodeRunDeps,
): Promise<NodeRunStatus> {
  const kindOfNode = nodeKind(node);
  if (!RUNNABLE_TYPES.has(kindOfNode)) return null;
  const video = kindOfNode === 'videoGen';
  const kind: TaskKind = video ? 'video' : 'image';
  const manager = TaskManager.getInstance();
  const started = manager.createProcessingTask(node.id, kind);
  deps.addTask(started);
  // Only the run record is merged, so edits made to the node during the run survive.
  const writeCopy = (task: GenerationTask) => deps.writeNodeData(node.id, { task: { ...task } });
  writeCopy(started);

  try {
    const params = buildParams(node, nodes, edges, video);
    const keys = getAPIKeys();
    Logger.info('[executeNode] API配置:', Object.keys(keys));
    const onProgress = (progress: number) => {
      deps.updateTask(started.id, { progress });
      writeCopy({ ...started, progress });
    };
    let answer: GenerationResult;
    if (video) {
      Logger.info('[executeNode] 视频生成最终参数:', params);
      answer = await (deps.generators ?? entryPoints).video(params, keys, onProgress);
    } else {
      Logger.info('[executeNode] 最终参数:', params);
      answer = await (deps.generators ?? entryPoints).image(params, keys, onProgress);
    }
    if (answer?.status === 'completed') {
      const done = manager.createCompletedTask(started, answer.resultUrl ?? '');
      deps.updateTask(started.id, done);
      const copy: GenerationTask = { ...done, resultUrl: answer.resultUrl };
      if (!video) copy.resultUrls = [answer.resultUrl ?? ''];
      writeCopy(copy);
      return 'completed';
    }
    const failed = manager.createFailedTask({ ...started, progress: 0 }, text(answer?.error) ?? (video ? VIDEO_FAILED : IMAGE_FAILED));
    deps.updateTask(started.id, failed);
    writeCopy(failed);
    return 'failed';
  } catch (error) {
    Logger.error('[executeNode] 执行失败:', error);
    const message = errorText(error, UNKNOWN_ERROR);
    const failed = manager.createFailedTask({ ...started, progress: 0 }, message);
    deps.updateTask(started.id, failed);
    writeCopy(failed);
    return 'failed';
  }
}
