// What kind of node a node is, read in one place, and the data each kind keeps.
// A node names its kind twice: as its view type and as `data.type`. Every
// road that makes nodes writes both alike; a record from elsewhere (an import,
// an old save, a run report) may hold only one, and then that one counts.
import type { GraphNode, NodeData, NodeType } from '../base/graphTypes';

/** Anything shaped like a node: canvas nodes, and the loose records run reports carry. */
export interface KindedRecord {
  type?: unknown;
  data?: unknown;
}

/** The node's kind: the type its data names, else its view type; '' when it names none. */
export function nodeKind(node: KindedRecord | null | undefined): string {
  const data = node?.data;
  const named = data !== null && typeof data === 'object' ? (data as { type?: unknown }).type : undefined;
  if (typeof named === 'string' && named !== '') return named;
  return typeof node?.type === 'string' ? node.type : '';
}

// The data of each kind as its views write it. Stored and imported records may
// hold anything under these names, so readers still check each value.
export interface PromptData extends NodeData {
  prompt?: string;
  negativePrompt?: string;
}

export interface TextInputData extends NodeData {
  text?: string;
  variableName?: string;
}

export interface ImageInputData extends NodeData {
  imageUrl?: string;
  fileName?: string;
}

export interface VideoInputData extends NodeData {
  videoUrl?: string;
  fileName?: string;
}

/** Image, video, Seedream and speech nodes keep their settings under `params` and their last run under `task`. */
export interface GenerationData extends NodeData {
  params?: Record<string, unknown>;
  task?: Record<string, unknown>;
}

export interface OutputData extends NodeData {
  outputFormat?: string;
}

export interface NodeDataByKind {
  prompt: PromptData;
  textInput: TextInputData;
  imageInput: ImageInputData;
  videoInput: VideoInputData;
  imageGen: GenerationData;
  videoGen: GenerationData;
  audioGen: GenerationData;
  seedream: GenerationData;
  output: OutputData;
}

export type NodeOfKind<K extends NodeType> = GraphNode & { data: NodeDataByKind[K] };

/** Whether the node is of one of the kinds, typing its data as theirs. */
export function isNodeOfKind<K extends NodeType>(node: GraphNode | null | undefined, ...kinds: K[]): node is NodeOfKind<K> {
  return node !== null && node !== undefined && (kinds as string[]).includes(nodeKind(node));
}
