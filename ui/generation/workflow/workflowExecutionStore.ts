// The whole-workflow run and the named workflows. No state of its own: the run's
// flag and progress live in the task store, the graph in the canvas store.
import { create } from 'zustand';
import { useCanvasStore } from '../../graph/canvasStore';
import { nodeKind } from '../../graph/nodeKind';
import type { GraphEdge, GraphNode } from '../../base/graphTypes';
import { Logger } from '../../base/logger';
import { useAppConfigStore } from '../stores/appConfigStore';
import { useTaskStore } from '../tasks/taskStore';
import type { RunOutcome } from '../tasks/taskTypes';
import { executeNode, RUNNABLE_TYPES, type Generators, type NodeRunStatus } from './executeNode';
import {
  appendVersion,
  deleteWorkflowEntry,
  listWorkflowEntries,
  readVersions,
  readWorkflowEntry,
  saveWorkflowEntry,
  type SavedWorkflowSummary,
  type WorkflowVersion,
} from './workflowLibrary';
import { dependenciesOf, findCycle, runSchedule } from './workflowSchedule';
import { errorText } from '../../base/plainObject';

export const cycleMessage = (cycle: readonly string[]) => `检测到循环依赖: ${cycle.join(' -> ')}，请检查节点连接`;
export const STALLED_MESSAGE = '工作流执行中断：存在无法执行的节点（可能存在循环依赖或缺失依赖）';
export const nodeFailedMessage = (id: string, message: string) => `节点 ${id} 执行失败: ${message}`;
export const runFailedMessage = (message: string) => `工作流执行失败: ${message}`;
export const NOTHING_TO_RUN = '没有可执行的节点：请添加图片生成、视频生成或即梦生图节点';
const UNKNOWN = '未知错误';

/**
 * Runs one node; the run waits on the answer, which tells whether the node
 * succeeded (nothing: it did not run). Replaceable for tests and benchmarks.
 */
export type NodeDispatch = (nodeId: string) => Promise<NodeRunStatus | void>;

export interface RunOptions {
  dispatch?: NodeDispatch;
}

export interface WorkflowExecutionState {
  executeWorkflow(options?: RunOptions): Promise<void>;
  saveWorkflow(name: string): boolean;
  loadWorkflow(name: string): boolean;
  getSavedWorkflows(): SavedWorkflowSummary[];
  deleteWorkflow(name: string): boolean;
  saveVersion(name: string): boolean;
  getVersionHistory(name: string): WorkflowVersion[];
  restoreVersion(name: string, index: number): boolean;
}


/**
 * Runs the node as the graph is now (a node's inputs come from its sources'
 * present data, results of nodes that ran before it included).
 */
export function createNodeDispatch(generators?: Generators): NodeDispatch {
  return async (nodeId) => {
    const { nodes, edges } = useCanvasStore.getState();
    const node = nodes.find((candidate) => candidate.id === nodeId);
    if (!node) return null;
    const tasks = useTaskStore.getState();
    return executeNode(node, nodes, edges, {
      writeNodeData: (id, patch) => useCanvasStore.getState().updateNodeData(id, patch),
      addTask: tasks.addTask,
      updateTask: tasks.updateTask,
      generators,
    });
  };
}

const dispatchNode = createNodeDispatch();

const isRunnable = (node: GraphNode) => RUNNABLE_TYPES.has(nodeKind(node));

/** Runs the graph, counting into `outcome`; answers why the run could not go on, if it could not. */
async function runWorkflow(dispatch: NodeDispatch, outcome: RunOutcome): Promise<string | undefined> {
  const tasks = useTaskStore.getState();
  const recordError = useAppConfigStore.getState().addError;
  const { nodes, edges } = useCanvasStore.getState();
  Logger.info('[executeWorkflow] 所有节点类型:', nodes.map((node) => ({ id: node.id, type: nodeKind(node) })));
  const runnable = nodes.filter(isRunnable).map((node) => node.id);
  Logger.info('[executeWorkflow] 可执行节点:', nodes.filter(isRunnable).map(nodeKind));
  if (runnable.length === 0) return NOTHING_TO_RUN;

  // A run refused for a cycle never starts: no progress is shown for it.
  const deps = dependenciesOf(runnable, edges);
  const cycle = findCycle(runnable, deps);
  if (cycle) {
    const message = cycleMessage(cycle);
    recordError({ type: 'validation', message });
    return message;
  }
  const total = runnable.length;
  tasks.setExecutionProgress({ completed: 0, total, runningNodes: [] });

  // A node counts once it has answered: succeeded, failed, or neither when it was gone.
  const counted = async (id: string) => {
    let status: NodeRunStatus | void;
    try {
      status = await dispatch(id);
    } catch (error) {
      outcome.failed += 1;
      throw error;
    }
    if (status === 'completed') outcome.succeeded += 1;
    else if (status === 'failed') outcome.failed += 1;
  };
  const schedule = await runSchedule(runnable, deps, counted, {
    onStart: (_id, completed, running) => tasks.setExecutionProgress({ completed, total, runningNodes: [...running] }),
    onFinish: (_id, completed, running) => tasks.setExecutionProgress({ completed, total, runningNodes: [...running] }),
    onDispatchError: (id, error) => recordError({ type: 'execution', message: nodeFailedMessage(id, errorText(error, UNKNOWN)), nodeId: id }),
  });
  if (schedule.stalled.length > 0) {
    recordError({ type: 'execution', message: STALLED_MESSAGE });
    tasks.setExecutionProgress({ completed: schedule.finished, total, runningNodes: [] });
    return STALLED_MESSAGE;
  }
  return undefined;
}

function replaceGraph(nodes: GraphNode[], edges: GraphEdge[]): void {
  const canvas = useCanvasStore.getState();
  canvas.clearSelection();
  canvas.setNodes(nodes);
  canvas.setEdges(edges);
}

export const useWorkflowExecutionStore = create<WorkflowExecutionState>()(() => ({
  async executeWorkflow(options = {}) {
    // One run at a time: a second start while one is going is ignored.
    if (useTaskStore.getState().isRunning) return;
    useTaskStore.setState({ isRunning: true, runOutcome: null, executionProgress: { completed: 0, total: 0, runningNodes: [] } });
    const outcome: RunOutcome = { succeeded: 0, failed: 0 };
    try {
      const stopped = await runWorkflow(options.dispatch ?? dispatchNode, outcome);
      if (stopped) outcome.error = stopped;
    } catch (error) {
      Logger.error('[executeWorkflow] 执行失败:', error);
      outcome.error = runFailedMessage(errorText(error, UNKNOWN));
      useAppConfigStore.getState().addError({ type: 'execution', message: outcome.error });
    } finally {
      useTaskStore.getState().endRun(outcome);
    }
  },

  saveWorkflow(name) {
    if (typeof name !== 'string' || name === '') return false;
    const { nodes, edges } = useCanvasStore.getState();
    return saveWorkflowEntry(name, nodes, edges);
  },

  loadWorkflow(name) {
    const saved = readWorkflowEntry(name);
    if (!saved) return false;
    replaceGraph(saved.nodes, saved.edges);
    return true;
  },

  getSavedWorkflows: () => listWorkflowEntries(),
  deleteWorkflow: (name) => deleteWorkflowEntry(name),

  saveVersion(name) {
    if (typeof name !== 'string' || name === '') return false;
    const { nodes, edges } = useCanvasStore.getState();
    return appendVersion(name, nodes, edges);
  },

  getVersionHistory: (name) => readVersions(name),

  restoreVersion(name, index) {
    const version = readVersions(name)[index];
    if (!version) return false;
    replaceGraph(version.nodes, version.edges);
    return true;
  },
}));

/** The store under the name the rest of the interface knows it by. */
export const WorkflowExecutionStore = useWorkflowExecutionStore;
