// The modal "评论系统": every comment with search, orders and the resolved
// filter, the notifications, and export, import and clearing.
import { Download, Filter, SortAsc, Trash2, Upload, X } from 'lucide-react';
import { useState } from 'react';
import { askToConfirm, showNotice } from './commentDialogs';
import { exportComments, importCommentsFile } from './commentFile';
import { filterComments, relativeTime, sortComments } from './commentRules';
import { useCommentsPanelStore } from './commentsPanelStore';
import { CommentSystem } from './CommentSystem';
import { commentTexts as t } from './commentTexts';
import type { Comment, CommentAuthor } from './commentTypes';
import { useCommentList, useNotificationList } from './useComments';

export interface CommentsPanelProps {
  isOpen?: boolean;
  onClose(): void;
  /** The chosen comment's canvas point and zoom; the editor centres the canvas there. */
  onSelectComment(comment: { id: string; position: { x: number; y: number }; zoomLevel: number }): void;
  system?: CommentSystem;
  confirm?(question: string): Promise<boolean>;
  notify?(text: string): Promise<void>;
}

function Initial({ author }: { author: CommentAuthor }) {
  return (
    <span className="flex h-7 w-7 shrink-0 items-center justify-center rounded-full bg-[#007AFF]/30 text-xs text-white">
      {Array.from(author.name)[0] ?? '?'}
    </span>
  );
}

function timeOrderLabel(order: string) {
  return order === 'newest' ? t.newest : t.oldest;
}
function otherOrderLabel(order: string) {
  if (order === 'most_replies') return t.mostReplies;
  if (order === 'unresolved_first') return t.unresolvedFirst;
  return t.sort;
}

export function CommentsPanel({ isOpen = true, onClose, onSelectComment, system = CommentSystem.getInstance(), confirm = askToConfirm, notify = showNotice }: CommentsPanelProps) {
  const [tab, setTab] = useState<'comments' | 'notifications'>('comments');
  const comments = useCommentList(system, isOpen);
  const notifications = useNotificationList(system, isOpen);
  const { search, order, showResolved, setSearch, toggleTimeOrder, toggleOtherOrder, toggleResolved } = useCommentsPanelStore();
  if (!isOpen) return null;

  const shown = sortComments(filterComments(comments, { searchQuery: search || undefined, showResolved }), order);
  const unread = notifications.filter((notification) => !notification.read).length;
  const select = (comment: Comment) => onSelectComment({ id: comment.id, position: { x: comment.position.x, y: comment.position.y }, zoomLevel: comment.position.zoomLevel });
  const clearAll = async () => {
    if (await confirm(t.confirmClearAll)) system.clearAllData();
  };
  const headerButton = 'flex items-center gap-1 rounded px-2 py-1 text-xs text-[#A1A1AA] hover:bg-white/10 hover:text-white';
  const tool = 'flex items-center gap-1 rounded border border-white/10 px-2 py-1 text-xs hover:bg-white/10';

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50 backdrop-blur-sm">
      <div role="dialog" aria-label={t.panelTitle} data-testid="comments-panel" className="flex w-full max-w-[672px] flex-col rounded-xl border border-white/10 bg-[#1A1A1D] text-[#FAFAFA] shadow-glass-panel" style={{ height: '80vh' }}>
        <header className="flex items-start gap-2 border-b border-white/10 p-4">
          <div className="flex-1">
            <h2 className="text-base font-semibold">{t.panelTitle}</h2>
            <p className="text-xs text-[#A1A1AA]">{t.panelSubtitle}</p>
          </div>
          <button type="button" className={headerButton} onClick={() => exportComments(system)}><Download size={12} />{t.export}</button>
          <button type="button" className={headerButton} onClick={() => void importCommentsFile(system, notify)}><Upload size={12} />{t.import}</button>
          <button type="button" className={headerButton} onClick={() => void clearAll()}><Trash2 size={12} />{t.clearAll}</button>
          <button type="button" aria-label={t.close} className={headerButton} onClick={onClose}><X size={14} /></button>
        </header>
        <div role="tablist" className="flex gap-1 border-b border-white/10 px-4">
          <button type="button" role="tab" aria-selected={tab === 'comments'} onClick={() => setTab('comments')} className={`px-3 py-2 text-sm ${tab === 'comments' ? 'border-b-2 border-[#007AFF]' : 'text-[#A1A1AA]'}`}>
            {`评论 (${shown.length})`}
          </button>
          <button type="button" role="tab" aria-selected={tab === 'notifications'} onClick={() => setTab('notifications')} className={`relative px-3 py-2 text-sm ${tab === 'notifications' ? 'border-b-2 border-[#007AFF]' : 'text-[#A1A1AA]'}`}>
            {t.notifications}
            {unread > 0 && <span data-testid="unread-badge" className="ml-1 rounded-full bg-[#EF4444] px-1.5 text-[10px] font-bold">{unread}</span>}
          </button>
        </div>
        {tab === 'comments' ? (
          <div className="flex min-h-0 flex-1 flex-col">
            <div className="flex gap-2 p-4">
              <input value={search} onChange={(event) => setSearch(event.target.value)} placeholder={t.search} className="flex-1 rounded border border-white/10 bg-black/30 px-2 py-1 text-sm outline-none" />
              <button type="button" className={tool} onClick={toggleTimeOrder}><SortAsc size={12} />{timeOrderLabel(order)}</button>
              <button type="button" className={tool} onClick={toggleOtherOrder}>{otherOrderLabel(order)}</button>
              <button type="button" className={tool} onClick={toggleResolved}><Filter size={12} />{showResolved ? t.showResolved : t.hideResolved}</button>
            </div>
            <ul className="flex-1 space-y-2 overflow-y-auto px-4 pb-4">
              {shown.length === 0 && (
                <li className="py-10 text-center text-sm text-[#A1A1AA]">
                  <p className="text-[#FAFAFA]">{t.noComments}</p>
                  <p className="mt-1 text-xs">{t.noCommentsHint}</p>
                </li>
              )}
              {shown.map((comment) => (
                <li key={comment.id}>
                  <button type="button" data-testid="comment-card" onClick={() => select(comment)} className="w-full rounded-lg border border-white/10 bg-[#222227] p-3 text-left hover:brightness-125" style={{ opacity: comment.resolved ? 0.6 : 1 }}>
                    <div className="flex items-center gap-2 text-xs">
                      <Initial author={comment.author} />
                      <span className="font-medium text-[#FAFAFA]">{comment.author.name}</span>
                      <span className="text-[#A1A1AA]">{relativeTime(comment.createdAt)}</span>
                      {comment.resolved && <span className="rounded bg-[#10B981]/20 px-1.5 text-[#10B981]">{t.resolved}</span>}
                      {comment.replies.length > 0 && <span className="rounded bg-white/10 px-1.5">{`${comment.replies.length} ${t.replies}`}</span>}
                    </div>
                    <p className="mt-1 line-clamp-2 whitespace-pre-wrap break-words text-sm">{comment.content}</p>
                    {comment.tags.length > 0 && (
                      <div className="mt-1 flex flex-wrap gap-1 text-xs text-[#60A5FA]">
                        {comment.tags.map((tag, index) => <span key={`${index}-${tag}`}>{`#${tag}`}</span>)}
                      </div>
                    )}
                  </button>
                </li>
              ))}
            </ul>
          </div>
        ) : (
          <div className="flex min-h-0 flex-1 flex-col">
            <div className="flex items-center p-4 text-xs text-[#A1A1AA]">
              <span className="flex-1">{`${notifications.length} ${t.notificationCount}`}</span>
              {unread > 0 && <button type="button" className="text-[#60A5FA] hover:underline" onClick={() => system.markAllNotificationsAsRead()}>{t.markAllRead}</button>}
            </div>
            <ul className="flex-1 space-y-2 overflow-y-auto px-4 pb-4">
              {notifications.length === 0 && <li className="py-10 text-center text-sm text-[#A1A1AA]">{t.noNotifications}</li>}
              {notifications.map((notification) => (
                <li key={notification.id}>
                  <button
                    type="button"
                    data-testid="notification-card"
                    data-read={notification.read}
                    onClick={() => system.markNotificationAsRead(notification.id)}
                    className={`flex w-full items-center gap-2 rounded-lg border p-3 text-left text-sm ${notification.read ? 'border-white/10 bg-[#222227]' : 'border-[#007AFF]/40 bg-[#007AFF]/10'}`}
                  >
                    {!notification.read && <span className="h-2 w-2 rounded-full bg-[#007AFF]" />}
                    <Initial author={notification.fromUser} />
                    <span className="font-medium">{notification.fromUser.name}</span>
                    <span className="flex-1">{notification.message}</span>
                    <span className="text-xs text-[#A1A1AA]">{relativeTime(notification.createdAt)}</span>
                  </button>
                </li>
              ))}
            </ul>
          </div>
        )}
      </div>
    </div>
  );
}
