// Which view draws each node type.
import { memo } from 'react';
import type { NodeTypes } from '@xyflow/react';
import { AudioGenNode } from './speech/AudioGenNode';
import { SeedreamNode } from './seedream/SeedreamNode';
import { generationNodeViews } from './generationNodes';
import { inputOutputNodeViews } from './nodes';

// What the canvas hands every node but no view reads: where it sits and its measured size.
const placementProps = new Set<string>(['positionAbsoluteX', 'positionAbsoluteY', 'width', 'height', 'zIndex']);

/** Equal for a node view when only its place or measured size changed (measuring, moving). */
export function sameViewProps<P extends object>(previous: P, next: P): boolean {
  const before = previous as Record<string, unknown>;
  const after = next as Record<string, unknown>;
  const keys = new Set([...Object.keys(before), ...Object.keys(after)]);
  for (const key of keys) {
    if (!placementProps.has(key) && !Object.is(before[key], after[key])) return false;
  }
  return true;
}

/** Each view drawn again only when what it shows changes, not when the canvas measures or moves it. */
export function placementBlindViews(views: NodeTypes): NodeTypes {
  return Object.fromEntries(Object.entries(views).map(([type, View]) => [type, memo(View, sameViewProps)]));
}

/** The views as written, by node type. */
export const nodeViews: NodeTypes = {
  audioGen: AudioGenNode,
  seedream: SeedreamNode,
  ...inputOutputNodeViews,
  ...generationNodeViews,
};

export const nodeTypeRegistry: NodeTypes = placementBlindViews(nodeViews);
