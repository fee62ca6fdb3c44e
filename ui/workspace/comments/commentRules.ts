// Pure rules of the comment system: mentions, filter, sort orders, relative times.
import type { Comment, CommentFilter, CommentSortOrder } from './commentTypes';

/** Every "@name" of ASCII letters, digits or underscores, in order, repeats included. */
export function extractMentions(content: string): string[] {
  return [...content.matchAll(/@([A-Za-z0-9_]+)/g)].map((match) => match[1]);
}

export function filterComments(comments: readonly Comment[], filter: CommentFilter = {}): Comment[] {
  const query = filter.searchQuery?.toLowerCase();
  return comments.filter((comment) => {
    if (query && !comment.content.toLowerCase().includes(query) && !comment.replies.some((reply) => reply.content.toLowerCase().includes(query))) {
      return false;
    }
    if (filter.authorId !== undefined && comment.author.id !== filter.authorId) return false;
    if (filter.tag !== undefined && !comment.tags.includes(filter.tag)) return false;
    if (filter.showResolved === false && comment.resolved) return false;
    if (filter.associatedNodeId !== undefined && comment.position.associatedNodeId !== filter.associatedNodeId) return false;
    return true;
  });
}

const time = (iso: string) => {
  const value = Date.parse(iso);
  return Number.isNaN(value) ? 0 : value;
};

/** A sorted copy; Array.prototype.sort is stable, so equal items keep their order. */
export function sortComments(comments: readonly Comment[], order: CommentSortOrder | string): Comment[] {
  const list = [...comments];
  switch (order) {
    case 'newest':
      return list.sort((a, b) => time(b.createdAt) - time(a.createdAt));
    case 'oldest':
      return list.sort((a, b) => time(a.createdAt) - time(b.createdAt));
    case 'most_replies':
      return list.sort((a, b) => b.replies.length - a.replies.length);
    case 'unresolved_first':
      return list.sort((a, b) => Number(a.resolved) - Number(b.resolved) || time(b.createdAt) - time(a.createdAt));
    default:
      return list;
  }
}

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

/** "刚刚", "5分钟前", "3小时前", "2天前", else the short month and day. */
export function relativeTime(iso: string, now: number = Date.now()): string {
  const then = time(iso);
  const elapsed = now - then;
  if (elapsed < MINUTE) return '刚刚';
  if (elapsed < HOUR) return `${Math.floor(elapsed / MINUTE)}分钟前`;
  if (elapsed < DAY) return `${Math.floor(elapsed / HOUR)}小时前`;
  if (elapsed < 7 * DAY) return `${Math.floor(elapsed / DAY)}天前`;
  return new Date(then).toLocaleDateString('zh-CN', { month: 'short', day: 'numeric' });
}

/** The popover's time: short month, day, two-digit hour and minute. */
export function markerTime(iso: string): string {
  return new Date(time(iso)).toLocaleString('zh-CN', { month: 'short', day: 'numeric', hour: '2-digit', minute: '2-digit' });
}
