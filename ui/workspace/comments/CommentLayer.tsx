// The layer over the canvas: one marker per comment, and the comment mode in
// which a click on the canvas pins a new comment at that canvas point.
import { MessageSquarePlus, X } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, type KeyboardEvent, type MouseEvent } from 'react';
import { askToConfirm } from './commentDialogs';
import { CommentMarker, screenPoint } from './CommentMarker';
import { CommentPopover } from './CommentPopover';
import { CommentSystem } from './CommentSystem';
import { ADD_BOX_WIDTH, MARKER_COLOUR, commentTexts as t } from './commentTexts';
import { useCommentList } from './useComments';

export interface CommentLayerProps {
  viewportX: number;
  viewportY: number;
  zoom: number;
  onCommentModeChange?(on: boolean): void;
  system?: CommentSystem;
  confirm?(question: string): Promise<boolean>;
}

const MODE_BUTTON_INSET = 24;

export function CommentLayer({ viewportX, viewportY, zoom, onCommentModeChange, system = CommentSystem.getInstance(), confirm = askToConfirm }: CommentLayerProps) {
  const comments = useCommentList(system);
  const [mode, setMode] = useState(false);
  const [pending, setPending] = useState<{ x: number; y: number } | null>(null);
  const [text, setText] = useState('');
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const layer = useRef<HTMLDivElement>(null);
  const field = useRef<HTMLTextAreaElement>(null);

  useEffect(() => {
    if (pending) field.current?.focus();
  }, [pending]);

  const endMode = () => {
    setMode(false);
    setPending(null);
    setText('');
    onCommentModeChange?.(false);
  };
  const toggleMode = () => {
    if (mode) {
      endMode();
      return;
    }
    setMode(true);
    onCommentModeChange?.(true);
  };
  const pin = (event: MouseEvent) => {
    const box = layer.current?.getBoundingClientRect();
    if (!box) return;
    const sx = event.clientX - box.left;
    const sy = event.clientY - box.top;
    setPending({ x: (sx - viewportX) / zoom, y: (sy - viewportY) / zoom });
  };
  const submit = () => {
    if (!pending || !text.trim()) return;
    system.addComment(text.trim(), { x: pending.x, y: pending.y, zoomLevel: zoom });
    endMode();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Escape') return;
    if (mode) endMode();
    setSelectedId(null);
  };
  const closePopover = useCallback(() => setSelectedId(null), []);

  const unresolved = comments.filter((comment) => !comment.resolved).length;
  const selected = comments.find((comment) => comment.id === selectedId);
  const selectedPoint = selected && screenPoint(selected.position.x, selected.position.y, viewportX, viewportY, zoom);
  const pendingPoint = pending && screenPoint(pending.x, pending.y, viewportX, viewportY, zoom);

  return (
    <div ref={layer} data-testid="comment-layer" className="pointer-events-none absolute inset-0 z-[5]" onKeyDown={onKeyDown}>
      {mode && <div data-testid="comment-cover" className="pointer-events-auto absolute inset-0 cursor-crosshair" onClick={pin} />}
      {comments.map((comment) => (
        <CommentMarker
          key={comment.id}
          comment={comment}
          viewportX={viewportX}
          viewportY={viewportY}
          zoom={zoom}
          isSelected={comment.id === selectedId}
          onSelect={setSelectedId}
        />
      ))}
      {selected && selectedPoint && (
        <CommentPopover
          key={selected.id}
          comment={selected}
          left={Math.min(selectedPoint.x + 20, window.innerWidth - 340)}
          top={Math.min(selectedPoint.y - 100, window.innerHeight - 400)}
          system={system}
          confirm={confirm}
          onClose={closePopover}
        />
      )}
      {pendingPoint && (
        <div
          data-testid="comment-add-box"
          className="pointer-events-auto absolute z-30 rounded-xl border border-white/10 bg-[#1A1A1D] p-3 text-sm text-[#FAFAFA] shadow-glass-panel"
          style={{ left: pendingPoint.x - ADD_BOX_WIDTH / 2, top: pendingPoint.y - 16, width: ADD_BOX_WIDTH, transform: 'translateY(-100%)' }}
          onClick={(event) => event.stopPropagation()}
        >
          <header className="mb-2 flex items-center">
            <span className="flex-1 font-medium">{t.addComment}</span>
            <button type="button" aria-label={t.cancel} onClick={endMode} className="rounded p-1 text-[#A1A1AA] hover:bg-white/10">
              <X size={14} />
            </button>
          </header>
          <textarea
            ref={field}
            rows={3}
            value={text}
            placeholder={t.inputPlaceholder}
            onChange={(event) => setText(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' && !event.shiftKey) {
                event.preventDefault();
                submit();
              }
            }}
            className="w-full rounded border border-white/10 bg-black/30 p-2 text-sm outline-none"
          />
          <div className="mt-2 flex justify-end gap-2">
            <button type="button" onClick={endMode} className="rounded px-2 py-1 text-xs hover:bg-white/10">{t.cancel}</button>
            <button type="button" disabled={!text.trim()} onClick={submit} className="rounded bg-[#007AFF] px-2 py-1 text-xs disabled:opacity-40">{t.add}</button>
          </div>
        </div>
      )}
      <button
        type="button"
        data-testid="comment-mode-button"
        onClick={toggleMode}
        className="pointer-events-auto absolute flex items-center gap-2 rounded-lg border border-white/10 px-3 py-2 text-xs text-white shadow-glass-card"
        style={{ left: MODE_BUTTON_INSET, bottom: MODE_BUTTON_INSET, background: mode ? MARKER_COLOUR : 'rgba(26, 26, 29, 0.9)' }}
      >
        <MessageSquarePlus size={14} />
        <span>{mode ? t.clickToAdd : t.addComment}</span>
        {!mode && unresolved > 0 && (
          <span data-testid="unresolved-badge" className="absolute -right-2 -top-2 min-w-5 rounded-full bg-[#EF4444] px-1 text-center text-[10px] font-bold">
            {unresolved}
          </span>
        )}
      </button>
    </div>
  );
}
