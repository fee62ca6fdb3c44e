// Renders a generation node view the way the canvas does: its data read from the canvas store.
import { ReactFlowProvider } from '@xyflow/react';
import type { ComponentType } from 'react';
import { useCanvasStore } from '../graph/canvasStore';
import type { GenerationNodeProps } from '../editor/nodes/kit/NodeChrome';

export function StoreNode({ id, view: View }: { id: string; view: ComponentType<GenerationNodeProps> }) {
  const node = useCanvasStore((state) => state.nodes.find((candidate) => candidate.id === id));
  return <ReactFlowProvider>{node ? <View id={id} data={node.data} selected={false} /> : null}</ReactFlowProvider>;
}
