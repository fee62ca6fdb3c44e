// Answers the "execute-node" window event: one node when the event names it, else every generation node.
import { Logger } from '../../base/logger';
import type { ExecuteNodeDetail } from '../../base/windowEvents';
import { executeAllGenerationNodes, executeSingleNode } from './executeSingleNode';

export function onExecuteNode(event: Event): void {
  const detail = (event as CustomEvent<ExecuteNodeDetail | undefined>).detail;
  Logger.info('========== 节点生成按钮被点击 ==========', detail);
  const nodeId = detail && typeof detail === 'object' ? detail.nodeId : undefined;
  const run = typeof nodeId === 'string' && nodeId !== '' ? executeSingleNode(nodeId) : executeAllGenerationNodes();
  run.catch((error) => Logger.error('[ExecutionBridge] 执行失败:', error));
}
