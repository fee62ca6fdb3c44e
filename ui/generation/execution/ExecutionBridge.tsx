// Answers the "execute-node" window event: one node when the event names it, else every generation node.
import { useEffect } from 'react';
import { Logger } from '../../base/logger';
import { windowEvents, type ExecuteNodeDetail } from '../../base/windowEvents';
import { executeAllGenerationNodes, executeSingleNode } from './executeSingleNode';

export function onExecuteNode(event: Event): void {
  const detail = (event as CustomEvent<ExecuteNodeDetail | undefined>).detail;
  Logger.info('========== 节点生成按钮被点击 ==========', detail);
  const nodeId = detail && typeof detail === 'object' ? detail.nodeId : undefined;
  const run = typeof nodeId === 'string' && nodeId !== '' ? executeSingleNode(nodeId) : executeAllGenerationNodes();
  run.catch((error) => Logger.error('[ExecutionBridge] 执行失败:', error));
}

export function ExecutionBridge() {
  useEffect(() => {
    window.addEventListener(windowEvents.executeNode, onExecuteNode);
    return () => window.removeEventListener(windowEvents.executeNode, onExecuteNode);
  }, []);
  return null;
}
