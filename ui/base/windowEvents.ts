// Named custom events dispatched on the page's window; the payload is the event's detail.

export const windowEvents = {
  executeNode: 'execute-node',
  openSettings: 'open-settings',
  nodeOutputMedia: 'node-output-media',
} as const;

export interface ExecuteNodeDetail {
  nodeId?: string;
}

export interface NodeOutputMediaDetail {
  nodeId: string;
  mediaUrl: string;
  mediaType: 'image' | 'video';
}

export function dispatchExecuteNode(nodeId?: string): void {
  window.dispatchEvent(new CustomEvent<ExecuteNodeDetail | undefined>(windowEvents.executeNode, { detail: nodeId === undefined ? undefined : { nodeId } }));
}

export function dispatchOpenSettings(): void {
  window.dispatchEvent(new CustomEvent(windowEvents.openSettings));
}

export function dispatchNodeOutputMedia(detail: NodeOutputMediaDetail): void {
  window.dispatchEvent(new CustomEvent<NodeOutputMediaDetail>(windowEvents.nodeOutputMedia, { detail }));
}
