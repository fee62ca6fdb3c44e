// The node view every node type uses until its own view is in place: a titled
// box with the type's handles (from its definition when it has one).
import { Handle, Position, type NodeProps } from '@xyflow/react';
import { memo } from 'react';
import { findNodeDefinition, type Port } from './nodeDefinitions';

const HANDLE_TOP = 44;
const HANDLE_GAP = 22;

// Types without a library definition: one unnamed input and output.
const unnamedPorts: Port[] = [{ id: '', name: '', type: 'string' }];

function handleStyle(index: number) {
  return { top: HANDLE_TOP + index * HANDLE_GAP };
}

function GenericNodeView({ type, data, selected }: NodeProps) {
  const definition = findNodeDefinition(type);
  const inputs = definition ? definition.inputPorts : type === 'textInput' ? [] : unnamedPorts;
  const outputs = definition ? definition.outputPorts : unnamedPorts;
  const rows = Math.max(inputs.length, outputs.length, 1);
  const label = typeof data.label === 'string' ? data.label : (definition?.name ?? type);
  return (
    <div
      data-node-type={type}
      className="rounded-xl border bg-[#1A1A1D] text-xs text-[#FAFAFA] shadow-glass-card"
      style={{
        width: 220,
        minHeight: HANDLE_TOP + rows * HANDLE_GAP + 8,
        borderColor: selected ? '#00E5FF' : 'rgba(255, 255, 255, 0.12)',
      }}
    >
      <div className="flex items-center gap-2 rounded-t-xl border-b border-white/10 px-3 py-2" style={{ background: `${definition?.color ?? '#555555'}33` }}>
        <span aria-hidden>{definition?.icon ?? '▫️'}</span>
        <span className="truncate font-semibold">{label}</span>
      </div>
      {inputs.map((port, index) => (
        <div key={`in-${port.id}`}>
          <Handle type="target" position={Position.Left} id={port.id || undefined} style={handleStyle(index)} />
          <span className="absolute left-3 text-[10px] text-[#A1A1AA]" style={{ top: HANDLE_TOP + index * HANDLE_GAP - 7 }}>
            {port.name}
          </span>
        </div>
      ))}
      {outputs.map((port, index) => (
        <div key={`out-${port.id}`}>
          <Handle type="source" position={Position.Right} id={port.id || undefined} style={handleStyle(index)} />
          <span className="absolute right-3 text-[10px] text-[#A1A1AA]" style={{ top: HANDLE_TOP + index * HANDLE_GAP - 7 }}>
            {port.name}
          </span>
        </div>
      ))}
    </div>
  );
}

export const GenericNode = memo(GenericNodeView);
