// A generation node's run: prompt, credentials, task, service call, outcome.
import { useCanvasStore } from '../../graph/canvasStore';
import type { GraphNode } from '../../base/graphTypes';
import { nodeKind } from '../../graph/nodeKind';
import { validateNodeBinding } from '../../graph/promptBinding';
import { Logger } from '../../base/logger';
import { useFileStore } from '../../storage/fileStore';
import { useApiConfigStore } from '../stores/apiConfigStore';
import { generateImage, generateVideo } from '../registry/generatorRegistry';
import type { GenerationParams, GenerationResult } from '../clients/generationTypes';
import { normalizeConfigKeys } from '../catalogs/providerAliases';
import { useTaskStore } from '../tasks/taskStore';
import type { GenerationTask, TaskKind } from '../tasks/taskTypes';
import { showNotice } from './notice';
import { nextFileMs, nextRunMs } from './runIds';
import { errorText } from '../../base/plainObject';

export const NO_PROMPT_NOTICE = '节点需要提示词才能生成！请连接提示词节点或在节点中输入提示词。';
export const NO_KEY_NOTICE = '请先在API控制器节点中配置API密钥！';
export const NO_GENERATION_NODE_NOTICE = '请先添加图片生成或视频生成节点！';
export const DEFAULT_VIDEO_MODEL = 'doubao-seedance-1-5-pro-251215';
const FALLBACK_ERROR = '生成失败';
const LOG = '[executeSingleNode]';

const hasText = (value: unknown): boolean => typeof value === 'string' && value !== '';
const nowIso = () => new Date().toISOString();

export function isVideoNode(node: GraphNode): boolean {
  return nodeKind(node) === 'videoGen';
}

export function isGenerationNode(node: GraphNode): boolean {
  const kind = nodeKind(node);
  return kind === 'imageGen' || kind === 'videoGen';
}

function paramsOf(node: GraphNode): Record<string, unknown> {
  const params = node.data?.params;
  return params && typeof params === 'object' && !Array.isArray(params) ? params : {};
}

function textOr(value: unknown, fallback: string): string {
  return typeof value === 'string' && value !== '' ? value : fallback;
}

function promptFor(node: GraphNode): string {
  const params = paramsOf(node);
  let prompt = textOr(params.prompt, '') || textOr(node.data?.prompt, '');
  try {
    const { nodes, edges } = useCanvasStore.getState();
    const binding = validateNodeBinding(node.id, nodes, edges);
    if (binding.hasValidBinding && binding.boundPromptContent) {
      prompt = binding.boundPromptContent;
      Logger.info(`${LOG} 使用绑定的提示词:`, prompt);
    }
  } catch (error) {
    Logger.error(`${LOG} 验证绑定状态时出错:`, error);
  }
  return prompt;
}

/** Numbers the services take; a node may hold them as texts (a new video node's duration is "5"). */
const numberFields = ['duration', 'fps', 'seed'] as const;

function asNumbers(params: GenerationParams): void {
  for (const field of numberFields) {
    const value = params[field] as unknown;
    if (typeof value === 'string' && /^-?\d+(\.\d+)?$/.test(value.trim())) params[field] = Number(value);
  }
}

/** The parameters the entry points receive for this node and prompt. */
export function buildGenerationParams(node: GraphNode, prompt: string): GenerationParams {
  const params = paramsOf(node);
  const video = isVideoNode(node);
  const built: GenerationParams = {
    ...params,
    modelProvider: textOr(params.modelProvider, 'doubao'),
    modelId: video ? textOr(params.modelId, DEFAULT_VIDEO_MODEL) : (params.modelId as string | undefined),
    prompt,
    negativePrompt: textOr(params.negativePrompt, ''),
  };
  if (!video && built.modelId === undefined) delete built.modelId;
  asNumbers(built);
  return built;
}

/** Answers the key map the entry points take, or null when no provider holds a key. */
function credentials(): Record<string, unknown> | null {
  const store = useApiConfigStore.getState();
  const records = store.getAllConfigs();
  const keyMap = normalizeConfigKeys(records);
  const anyKey = Object.values(keyMap).some(
    (record) => hasText(record?.apiKey) || hasText(record?.accessKey) || hasText(record?.secretKey),
  );
  if (!anyKey) return null;
  for (const [id, record] of Object.entries(records)) {
    if ((hasText(record.apiKey) || hasText(record.accessKey)) && !record.enabled) store.setProviderEnabled(id, true);
  }
  return keyMap;
}

function writeTask(task: GenerationTask): void {
  useTaskStore.getState().updateTask(task.id, task);
  // Only the run record is merged, so edits made to the node during the run survive.
  useCanvasStore.getState().updateNodeData(task.nodeId, { task: { ...task } });
}

function finalTask(started: GenerationTask, answer: GenerationResult | null | undefined): GenerationTask {
  const resultUrl = textOr(answer?.resultUrl, '');
  const task: GenerationTask = {
    ...started,
    status: resultUrl ? 'completed' : 'failed',
    progress: 100,
    resultUrl,
    updatedAt: nowIso(),
  };
  if (!resultUrl) task.error = textOr(answer?.error, FALLBACK_ERROR);
  return task;
}

function addFileRecord(kind: TaskKind, url: string): void {
  const ms = nextFileMs();
  useFileStore.getState().addFile({
    id: `file-${ms}`,
    name: kind === 'video' ? `video_${ms}.mp4` : `image_${ms}.png`,
    type: kind,
    url,
    size: 0,
    createdAt: new Date(ms).toISOString(),
  });
}

export async function executeSingleNode(nodeId: string): Promise<void> {
  Logger.info('========== executeSingleNode 开始, nodeId:', nodeId);
  const node = useCanvasStore.getState().nodes.find((candidate) => candidate.id === nodeId);
  if (!node) {
    Logger.error(`${LOG} 未找到节点:`, nodeId);
    return;
  }
  const kind: TaskKind = isVideoNode(node) ? 'video' : 'image';

  const prompt = promptFor(node);
  if (prompt.trim() === '') {
    Logger.warn(`${LOG} 已拒绝:`, NO_PROMPT_NOTICE);
    await showNotice(NO_PROMPT_NOTICE);
    return;
  }
  const keyMap = credentials();
  if (!keyMap) {
    Logger.warn(`${LOG} 已拒绝:`, NO_KEY_NOTICE);
    await showNotice(NO_KEY_NOTICE);
    return;
  }

  const at = nowIso();
  const started: GenerationTask = {
    id: `task-${nextRunMs()}`,
    nodeId,
    type: kind,
    nodeType: kind,
    status: 'processing',
    priority: 'normal',
    progress: 0,
    createdAt: at,
    updatedAt: at,
  };
  useTaskStore.getState().addTask(started);
  useCanvasStore.getState().updateNodeData(nodeId, { task: { ...started } });
  const word = kind === 'video' ? '视频' : '图片';
  Logger.info(`${LOG} 开始生成:`, { kind: word, 提示词: prompt });

  try {
    const params = buildGenerationParams(node, prompt);
    Logger.info(`${LOG} ${word}生成参数:`, JSON.stringify(params));
    const onProgress = (progress: number) => writeTask({ ...started, progress, updatedAt: nowIso() });
    const answer = kind === 'video' ? await generateVideo(params, keyMap, onProgress) : await generateImage(params, keyMap, onProgress);
    Logger.info(`${LOG} ${word}生成结果:`, JSON.stringify(answer));
    const task = finalTask(started, answer);
    writeTask(task);
    if (task.resultUrl) {
      addFileRecord(kind, task.resultUrl);
      Logger.info(`${LOG} 生成完成:`, task.resultUrl);
    }
  } catch (error) {
    Logger.error(`${LOG} 生成失败:`, error);
    writeTask({
      ...started,
      status: 'failed',
      error: errorText(error, FALLBACK_ERROR),
      updatedAt: nowIso(),
    });
  }
}

export async function executeAllGenerationNodes(): Promise<void> {
  Logger.info('========== real-api-executor 批量执行 ==========');
  const generationNodes = useCanvasStore.getState().nodes.filter(isGenerationNode);
  Logger.info('找到生成节点:', generationNodes.length);
  if (generationNodes.length === 0) {
    await showNotice(NO_GENERATION_NODE_NOTICE);
    return;
  }
  for (const node of generationNodes) await executeSingleNode(node.id);
  Logger.info('=== 批量执行完成 ===');
}
