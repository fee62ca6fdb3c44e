// What keeps running for a node the canvas does not hold (see viewWindow.ts):
// the parts of its view that act beyond drawing it. An image generation node
// still follows its runs into the preview history and `imageUrl`; an output
// node still receives the media sent to it. The other views only draw.
import { memo, type ComponentType } from 'react';
import type { GraphNode, NodeData } from '../../base/graphTypes';
import { nodeById } from '../../graph/graphIndex';
import { useNeighbourhood } from '../../graph/neighbourhoodWatch';
import { ImageGenKeeper } from '../nodes/image/ImageGenNode';
import { OutputKeeper } from '../nodes/output/OutputNode';

interface KeeperProps {
  id: string;
  data: NodeData;
}

const keepers: Readonly<Record<string, ComponentType<KeeperProps>>> = {
  imageGen: ImageGenKeeper,
  output: OutputKeeper,
};

const NO_DATA: NodeData = {};

const KeptNode = memo(function KeptNode({ id, Keeper }: { id: string; Keeper: ComponentType<KeeperProps> }) {
  // Told only of changes around this node, not of every step of a drag elsewhere.
  const data = useNeighbourhood(id, (state) => nodeById(state.nodes, id)?.data) ?? NO_DATA;
  return <Keeper id={id} data={data} />;
});

/** The keepers of the nodes the canvas does not hold; draws nothing. */
export const NodeKeepers = memo(function NodeKeepers({ nodes }: { nodes: readonly GraphNode[] }) {
  return (
    <>
      {nodes.map((node) => {
        const Keeper = keepers[node.type];
        return Keeper ? <KeptNode key={node.id} id={node.id} Keeper={Keeper} /> : null;
      })}
    </>
  );
});
