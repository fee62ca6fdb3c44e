// Which view draws each node type.
import { Fragment, createElement, memo, useMemo, type ComponentType } from 'react';
import type { NodeProps, NodeTypes } from '@xyflow/react';
import { DistantCardContext } from '../nodes/kit/distantCard';
import { useNodeDistanceStore } from './nodeDistance';
import { NodeFace } from './nodeFace';
import { AudioGenNode, generationNodeViews, inputOutputNodeViews, SeedreamNode } from '../nodes';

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

/** The view, told whether its node is distant and then the size its card keeps, with the face it shows far out. */
function distanceAware(View: ComponentType<NodeProps>): ComponentType<NodeProps> {
  function DistanceAware(props: NodeProps) {
    const distant = useNodeDistanceStore((state) => state.distant.has(props.id));
    // The size the node was saved with; a node without one is never distant.
    const { width, height } = props;
    const card = useMemo(() => (distant && width && height ? { width, height } : null), [distant, width, height]);
    return createElement(
      Fragment,
      null,
      createElement(DistantCardContext.Provider, { value: card }, createElement(View, props)),
      createElement(NodeFace, { type: props.type, label: props.data?.label }),
    );
  }
  DistanceAware.displayName = `DistanceAware(${View.displayName ?? View.name})`;
  return DistanceAware;
}

/** Each view drawn again only when what it shows changes, not when the canvas measures or moves it. */
export function placementBlindViews(views: NodeTypes): NodeTypes {
  return Object.fromEntries(
    Object.entries(views).map(([type, View]) => [type, memo(distanceAware(View as ComponentType<NodeProps>), sameViewProps)]),
  );
}

/** The views as written, by node type. */
export const nodeViews: NodeTypes = {
  audioGen: AudioGenNode,
  seedream: SeedreamNode,
  ...inputOutputNodeViews,
  ...generationNodeViews,
};

export const nodeTypeRegistry: NodeTypes = placementBlindViews(nodeViews);
