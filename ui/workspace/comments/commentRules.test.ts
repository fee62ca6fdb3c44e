import { describe, expect, it } from 'vitest';
import { extractMentions, filterComments, relativeTime, sortComments } from './commentRules';
import { LOCAL_USER, type Comment } from './commentTypes';

const other = { id: 'u2', name: 'Ann', isCurrentUser: false };

function comment(id: string, createdAt: string, extra: Partial<Comment> = {}): Comment {
  return {
    id, content: id, author: LOCAL_USER, position: { x: 0, y: 0, zoomLevel: 1 }, createdAt, updatedAt: createdAt,
    resolved: false, replies: [], mentions: [], tags: [], ...extra,
  };
}
const reply = (content: string) => ({ id: content, content, author: other, createdAt: '', updatedAt: '', mentions: [] });

describe('mentions', () => {
  it.each([
    ['hi @alice and @bob_2', ['alice', 'bob_2']],
    ['@alice. then @alice', ['alice', 'alice']],
    ['@张三 and @ alone', []],
    ['mail a@b1c', ['b1c']],
  ])('%s', (text, mentions) => expect(extractMentions(text)).toEqual(mentions));
});

describe('sort orders are stable', () => {
  const list = [
    comment('a', '2026-01-02T00:00:00Z', { replies: [reply('x')] }),
    comment('b', '2026-01-03T00:00:00Z', { resolved: true, replies: [reply('y'), reply('z')] }),
    comment('c', '2026-01-01T00:00:00Z', { replies: [reply('w')] }),
    comment('d', '2026-01-03T00:00:00Z'),
    comment('e', '2026-01-04T00:00:00Z', { resolved: true }),
  ];
  it.each([
    ['newest', ['e', 'b', 'd', 'a', 'c']],
    ['oldest', ['c', 'a', 'b', 'd', 'e']],
    ['most_replies', ['b', 'a', 'c', 'd', 'e']],
    ['unresolved_first', ['d', 'a', 'c', 'e', 'b']],
    ['whatever', ['a', 'b', 'c', 'd', 'e']],
  ])('%s', (order, ids) => {
    expect(sortComments(list, order).map((entry) => entry.id)).toEqual(ids);
    expect(list.map((entry) => entry.id)).toEqual(['a', 'b', 'c', 'd', 'e']);
  });
});

describe('filter', () => {
  const list = [
    comment('Plain text', '', { replies: [reply('has abc inside')], tags: ['x'] }),
    comment('second', '', { author: other, resolved: true, position: { x: 0, y: 0, zoomLevel: 1, associatedNodeId: 'n1' } }),
  ];
  it.each([
    [{}, ['Plain text', 'second']],
    [{ searchQuery: 'ABC' }, ['Plain text']],
    [{ searchQuery: 'PLAIN' }, ['Plain text']],
    [{ authorId: 'u2' }, ['second']],
    [{ tag: 'x' }, ['Plain text']],
    [{ showResolved: false }, ['Plain text']],
    [{ showResolved: true }, ['Plain text', 'second']],
    [{ associatedNodeId: 'n1' }, ['second']],
  ])('%j', (filter, ids) => expect(filterComments(list, filter).map((entry) => entry.id)).toEqual(ids));
});

describe('relative time', () => {
  const now = Date.parse('2026-03-20T12:00:00Z');
  const ago = (ms: number) => new Date(now - ms).toISOString();
  it.each([
    [59_000, '刚刚'],
    [60_000, '1分钟前'],
    [59 * 60_000 + 59_000, '59分钟前'],
    [3 * 3_600_000, '3小时前'],
    [6 * 86_400_000 + 1, '6天前'],
  ])('%i ms ago is %s', (ms, text) => expect(relativeTime(ago(ms), now)).toBe(text));
  it('a week or more gives the date', () => {
    expect(relativeTime(ago(7 * 86_400_000), now)).toBe(new Date(now - 7 * 86_400_000).toLocaleDateString('zh-CN', { month: 'short', day: 'numeric' }));
  });
});
