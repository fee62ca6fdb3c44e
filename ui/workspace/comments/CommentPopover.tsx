// The open comment: read, edit, delete, resolve, and its replies.
import { Check, Pencil, RotateCcw, Send, Trash2, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { markerTime } from './commentRules';
import type { CommentSystem } from './CommentSystem';
import { POPOVER_WIDTH, commentTexts as t } from './commentTexts';
import type { Comment, CommentAuthor } from './commentTypes';

export interface CommentPopoverProps {
  comment: Comment;
  left: number;
  top: number;
  system: CommentSystem;
  confirm(question: string): Promise<boolean>;
  onClose(): void;
}

function Avatar({ author }: { author: CommentAuthor }) {
  return (
    <span className="flex h-6 w-6 shrink-0 items-center justify-center rounded-full bg-[#007AFF]/30 text-xs text-white">
      {Array.from(author.name)[0] ?? '?'}
    </span>
  );
}

export function CommentPopover({ comment, left, top, system, confirm, onClose }: CommentPopoverProps) {
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState(comment.content);
  const [reply, setReply] = useState('');
  const [expanded, setExpanded] = useState(false);
  const box = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const pressOutside = (event: MouseEvent) => {
      const target = event.target as Node | null;
      if (target && box.current?.contains(target)) return;
      if ((target as Element | null)?.closest?.('[data-comment-marker]')) return;
      onClose();
    };
    document.addEventListener('mousedown', pressOutside);
    return () => document.removeEventListener('mousedown', pressOutside);
  }, [onClose]);

  const own = comment.author.isCurrentUser && comment.author.id === 'current-user';
  const remove = async () => {
    if (await confirm(t.confirmDeleteComment)) {
      system.deleteComment(comment.id);
      onClose();
    }
  };
  const saveEdit = () => {
    if (draft.trim()) system.updateComment(comment.id, draft);
    setEditing(false);
  };
  const sendReply = () => {
    if (!reply.trim()) return;
    system.addReply(comment.id, reply);
    setReply('');
    setExpanded(true);
  };
  const iconButton = 'rounded p-1 text-[#A1A1AA] hover:bg-white/10 hover:text-white';

  return (
    <div
      ref={box}
      data-testid="comment-popover"
      className="pointer-events-auto absolute z-30 rounded-xl border border-white/10 bg-[#1A1A1D] p-3 text-sm text-[#FAFAFA] shadow-glass-panel"
      style={{ left, top, width: POPOVER_WIDTH, opacity: comment.resolved ? 0.75 : 1 }}
      onClick={(event) => event.stopPropagation()}
    >
      <header className="mb-2 flex items-center gap-2">
        <Avatar author={comment.author} />
        <span className="font-medium">{comment.author.name}</span>
        <span className="text-xs text-[#A1A1AA]">{markerTime(comment.createdAt)}</span>
        <span className="flex-1" />
        <button type="button" title={comment.resolved ? t.reopen : t.resolve} aria-label={comment.resolved ? t.reopen : t.resolve} className={iconButton} onClick={() => system.resolveComment(comment.id, !comment.resolved)}>
          {comment.resolved ? <RotateCcw size={14} /> : <Check size={14} />}
        </button>
        {own && (
          <>
            <button type="button" title={t.edit} aria-label={t.edit} className={iconButton} onClick={() => { setDraft(comment.content); setEditing(!editing); }}>
              <Pencil size={14} />
            </button>
            <button type="button" title={t.delete} aria-label={t.delete} className={iconButton} onClick={() => void remove()}>
              <Trash2 size={14} />
            </button>
          </>
        )}
        <button type="button" title={t.close} aria-label={t.close} className={iconButton} onClick={onClose}>
          <X size={14} />
        </button>
      </header>
      {editing ? (
        <div className="space-y-2">
          <textarea rows={3} value={draft} onChange={(event) => setDraft(event.target.value)} className="w-full rounded border border-white/10 bg-black/30 p-2 text-sm outline-none" />
          <div className="flex justify-end gap-2">
            <button type="button" className="rounded px-2 py-1 text-xs hover:bg-white/10" onClick={() => { setDraft(comment.content); setEditing(false); }}>{t.cancel}</button>
            <button type="button" className="rounded bg-[#007AFF] px-2 py-1 text-xs" onClick={saveEdit}>{t.save}</button>
          </div>
        </div>
      ) : (
        <p data-testid="comment-content" className="whitespace-pre-wrap break-words">{comment.content}</p>
      )}
      {comment.replies.length > 0 && (
        <div className="mt-2">
          <button type="button" className="text-xs text-[#60A5FA] hover:underline" onClick={() => setExpanded(!expanded)}>
            {`${expanded ? t.collapse : t.show} ${comment.replies.length}${t.replyCount}`}
          </button>
          {expanded && (
            <ul className="mt-2 space-y-2">
              {comment.replies.map((entry) => (
                <li key={entry.id} data-testid="comment-reply" className="flex gap-2">
                  <Avatar author={entry.author} />
                  <div className="min-w-0 flex-1">
                    <div className="flex items-center gap-2 text-xs">
                      <span className="font-medium">{entry.author.name}</span>
                      <span className="text-[#A1A1AA]">{markerTime(entry.createdAt)}</span>
                      <span className="flex-1" />
                      {entry.author.isCurrentUser && entry.author.id === 'current-user' && (
                        <button
                          type="button"
                          aria-label={t.delete}
                          className={iconButton}
                          onClick={async () => {
                            if (await confirm(t.confirmDeleteReply)) system.deleteReply(comment.id, entry.id);
                          }}
                        >
                          <Trash2 size={12} />
                        </button>
                      )}
                    </div>
                    <p className="whitespace-pre-wrap break-words text-sm">{entry.content}</p>
                  </div>
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
      <div className="mt-2 flex items-end gap-2">
        <textarea rows={2} value={reply} placeholder={t.replyPlaceholder} onChange={(event) => setReply(event.target.value)} className="flex-1 rounded border border-white/10 bg-black/30 p-2 text-sm outline-none" />
        <button type="button" aria-label={t.sendReply} disabled={!reply.trim()} onClick={sendReply} className="rounded bg-[#007AFF] p-2 disabled:opacity-40">
          <Send size={14} />
        </button>
      </div>
    </div>
  );
}
