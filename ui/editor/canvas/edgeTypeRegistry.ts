import type { EdgeTypes } from '@xyflow/react';
import { ComfyUIEdge } from './ComfyUIEdge';

export const edgeTypeRegistry: EdgeTypes = {
  comfyui: ComfyUIEdge,
  default: ComfyUIEdge,
};
