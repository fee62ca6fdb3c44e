// Parameter edits of the generation nodes: each edit stores the effective set
// (the view's defaults under the stored fields) with the change, read from the
// store at the time of the edit so that nothing written meanwhile is lost.
import { useCanvasStore } from '../../../graph/canvasStore';

export type Params = Record<string, unknown>;

export function storedParams(nodeId: string): Params {
  const node = useCanvasStore.getState().nodes.find((candidate) => candidate.id === nodeId);
  const params = node?.data?.params;
  return params && typeof params === 'object' && !Array.isArray(params) ? params : {};
}

export function effectiveParams(defaults: Params, stored: Params | undefined): Params {
  return { ...defaults, ...(stored ?? {}) };
}

export function writeParams(nodeId: string, defaults: Params, change: Params = {}): void {
  useCanvasStore.getState().updateNodeData(nodeId, { params: { ...effectiveParams(defaults, storedParams(nodeId)), ...change } });
}
