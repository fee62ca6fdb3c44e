// A floating column with the zoom as a whole percentage, zoom in, zoom out and fit.
import { useStore } from '@xyflow/react';
import { Maximize, ZoomIn, ZoomOut } from 'lucide-react';
import type { ReactNode } from 'react';
import { zoomPercent } from './edgeGeometry';

function ToolbarButton({ title, onClick, children }: { title: string; onClick(): void; children: ReactNode }) {
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      onClick={onClick}
      className="flex h-6 w-6 items-center justify-center rounded border border-[var(--border-default)] bg-[var(--bg-hover)] text-[var(--text-secondary)] transition-colors hover:border-[var(--accent-primary)] hover:bg-[var(--bg-card)] hover:text-[var(--accent-primary)]"
    >
      {children}
    </button>
  );
}

export interface ZoomToolbarProps {
  onZoomIn(): void;
  onZoomOut(): void;
  onFit(): void;
}

const TOOLBAR_BACKGROUND = '#19191C';

export function ZoomToolbar({ onZoomIn, onZoomOut, onFit }: ZoomToolbarProps) {
  const zoom = useStore((state) => state.transform[2]);
  return (
    <div
      data-testid="zoom-toolbar"
      className="fixed right-4 z-40 flex flex-col items-center gap-1"
      style={{
        bottom: 256,
        // Its 95 % background over the canvas, blended once: a backdrop blur here is
        // redone on every frame the view moves beneath it, for a 5 % difference.
        background: TOOLBAR_BACKGROUND,
        border: '1px solid #3A3A42',
        borderRadius: 8,
        padding: 4,
        boxShadow: '0 12px 24px -4px rgba(0, 0, 0, 0.7), 0 4px 8px -2px rgba(0, 0, 0, 0.5)',
      }}
    >
      <div
        data-testid="zoom-level"
        className="flex min-h-5 w-full items-center justify-center rounded px-1 text-[9px] font-bold text-[var(--accent-primary)]"
        style={{ background: 'rgba(0, 229, 255, 0.1)' }}
      >
        {zoomPercent(zoom)}
      </div>
      <ToolbarButton title="放大" onClick={onZoomIn}>
        <ZoomIn size={14} />
      </ToolbarButton>
      <ToolbarButton title="缩小" onClick={onZoomOut}>
        <ZoomOut size={14} />
      </ToolbarButton>
      <div className="h-px w-full bg-[var(--border-default)]" />
      <ToolbarButton title="适应视图" onClick={onFit}>
        <Maximize size={14} />
      </ToolbarButton>
    </div>
  );
}
