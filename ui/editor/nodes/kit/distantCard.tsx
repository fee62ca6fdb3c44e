// How a node view draws itself while it is distant (see nodeDistance.ts): its
// card at the size it was saved with, its handles where they always are, and
// none of its contents. The handles are plain elements with the marks the
// canvas measures handles by, so a distant node's links end at the same points
// without each handle following the canvas's store on every frame.
import { Handle, Position, useNodeId, type HandleProps } from '@xyflow/react';
import { createContext, useContext, type CSSProperties, type HTMLAttributes, type ReactNode } from 'react';
import { clsx } from 'clsx';

/** The card's size while the node is distant; null once its contents are drawn. */
export const DistantCardContext = createContext<CSSProperties | null>(null);

/** The size a view's card takes while it is distant. */
export function useDistantCardSize(): CSSProperties | undefined {
  return useContext(DistantCardContext) ?? undefined;
}

/** Whether the node is drawn as its bare card for now. */
export function useIsDistant(): boolean {
  return useContext(DistantCardContext) !== null;
}

/** A node's contents, left out while the node is distant. */
export function NodeContents({ children }: { children: ReactNode }) {
  return useIsDistant() ? null : <>{children}</>;
}

type NodeHandleProps = HandleProps & Omit<HTMLAttributes<HTMLDivElement>, 'id'>;

/** A node's handle: the canvas's own, or while distant its likeness at the same place. */
export function NodeHandle(props: NodeHandleProps) {
  const distant = useContext(DistantCardContext);
  const nodeId = useNodeId();
  if (!distant) return <Handle {...props} />;
  const { type = 'source', position = Position.Top, id, className, style, title } = props;
  return (
    <div
      data-handleid={id ?? undefined}
      data-nodeid={nodeId ?? undefined}
      data-handlepos={position}
      title={title}
      style={style}
      className={clsx(
        'react-flow__handle',
        `react-flow__handle-${position}`,
        'nodrag nopan connectable connectablestart connectableend connectionindicator',
        type === 'source' ? 'source' : 'target',
        className,
      )}
    />
  );
}
