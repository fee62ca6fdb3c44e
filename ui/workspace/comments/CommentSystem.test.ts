import { afterEach, describe, expect, it, vi } from 'vitest';
import { Logger } from '../../base/logger';
import { CommentSystem, LOAD_FAILED } from './CommentSystem';
import { commentStorageKeys as keys, defaultCommentConfig, type CommentNotification } from './commentTypes';

function memoryStorage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  return {
    items,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
    removeItem: (key: string) => void items.delete(key),
  } as unknown as Storage & { items: Map<string, string> };
}

const systems: CommentSystem[] = [];
function makeSystem(initial: Record<string, string> = {}) {
  let id = 0;
  let clock = Date.parse('2026-01-01T00:00:00Z');
  const storage = memoryStorage(initial);
  const system = new CommentSystem({ backing: () => storage, makeId: () => `id-${++id}`, now: () => new Date((clock += 1000)) });
  systems.push(system);
  return { system, storage, stored: (key: string) => JSON.parse(storage.items.get(key) ?? 'null') };
}
const at = { x: 10, y: 20, zoomLevel: 2 };
const ann = { id: 'ann', name: 'Ann', isCurrentUser: false };

afterEach(() => {
  systems.splice(0).forEach((system) => system.destroy());
  vi.useRealTimers();
});

describe('comments and replies', () => {
  it('adds, edits, resolves and deletes, telling subscribers and saving each time', () => {
    const { system, stored } = makeSystem();
    const heard: number[] = [];
    system.subscribeToComments((comments) => heard.push(comments.length));
    const comment = system.addComment('hello @bob', at)!;
    expect(comment).toMatchObject({ content: 'hello @bob', mentions: ['bob'], resolved: false, replies: [], tags: [], author: { id: 'current-user', name: '我' } });
    expect(system.updateComment(comment.id, 'hi @amy')?.mentions).toEqual(['amy']);
    expect(system.updateComment(comment.id, '   ')).toBeUndefined();
    expect(system.resolveComment(comment.id)?.resolved).toBe(true);
    expect(stored(keys.comments)[0]).toMatchObject({ content: 'hi @amy', resolved: true });
    expect(system.updateComment('missing', 'x')).toBeUndefined();
    expect(system.deleteComment('missing')).toBe(false);
    expect(system.deleteComment(comment.id)).toBe(true);
    expect(heard).toEqual([0, 1, 1, 1, 0]);
    expect(system.addComment('  ', at)).toBeUndefined();
  });

  it.each([
    ['own comment, own reply', undefined, 0],
    ['an imported comment of another author', ann, 1],
  ])('a reply to %s gives %i reply notifications', (_case, author, count) => {
    const { system } = makeSystem();
    const comment = system.addComment('root', at, [], author)!;
    const reply = system.addReply(comment.id, 'answer')!;
    expect(system.getComment(comment.id)?.updatedAt).toBe(reply.createdAt);
    const replies = system.getNotifications().filter((notification) => notification.type === 'reply');
    expect(replies).toHaveLength(count);
    if (count) expect(replies[0]).toMatchObject({ replyId: reply.id, message: '回复了你的评论', fromUser: { id: 'current-user' } });
    expect(system.deleteReply(comment.id, 'nope')).toBe(false);
    expect(system.deleteReply(comment.id, reply.id)).toBe(true);
  });
});

describe('notifications', () => {
  it('the 101st pushes out the oldest; none while notifications are off', () => {
    const { system } = makeSystem();
    for (let index = 0; index < 101; index += 1) system.addComment(`c${index}`, at);
    const list = system.getNotifications();
    expect(list).toHaveLength(100);
    expect(list[0].commentId).toBe(system.getComments()[100].id);
    expect(list.at(-1)?.commentId).toBe(system.getComments()[1].id);
    system.clearNotifications();
    system.updateConfig({ notificationEnabled: false });
    system.addComment('quiet', at);
    expect(system.getNotifications()).toEqual([]);
  });

  it('marks one or all as read', () => {
    const { system } = makeSystem();
    system.addComment('a', at);
    system.addComment('b', at);
    const [newest] = system.getNotifications();
    system.markNotificationAsRead(newest.id);
    system.markNotificationAsRead('missing');
    expect(system.getUnreadNotifications()).toHaveLength(1);
    system.markAllNotificationsAsRead();
    expect(system.getUnreadNotifications()).toEqual([]);
  });
});

describe('storage, configuration, export and import', () => {
  it('each key is read on its own; a damaged one keeps its defaults', () => {
    const warn = vi.spyOn(Logger, 'warn').mockImplementation(() => {});
    const first = makeSystem();
    first.system.addComment('kept', at);
    const { system } = makeSystem({
      [keys.comments]: first.storage.items.get(keys.comments)!,
      [keys.notifications]: '{oops',
      [keys.config]: JSON.stringify({ syncEnabled: true }),
    });
    expect(system.getComments().map((comment) => comment.content)).toEqual(['kept']);
    expect(system.getNotifications()).toEqual([]);
    expect(system.getConfig()).toEqual({ ...defaultCommentConfig, syncEnabled: true });
    expect(warn.mock.calls[0][0]).toBe(LOAD_FAILED);
  });

  it('export then import round-trips into a fresh system', () => {
    const source = makeSystem().system;
    const comment = source.addComment('round @trip', { ...at, associatedNodeId: 'n1' }, ['tag'])!;
    source.addReply(comment.id, 'reply', ann);
    source.updateConfig({ showResolvedComments: true });
    const file = JSON.parse(JSON.stringify(source.exportData(), null, 2));
    const { system, stored } = makeSystem();
    expect(system.importData(file)).toBe(true);
    expect(system.exportData()).toEqual(source.exportData());
    expect(stored(keys.comments)).toEqual(source.exportData().comments);
  });

  it.each([
    ['null', null],
    ['a list', []],
    ['comments not a list', { comments: {} }],
    ['a comment without position', { comments: [{ id: 'x', content: 'x' }] }],
    ['a bad notification', { notifications: [{ id: 1 }] }],
    ['an auto-save interval under a second', { config: { autoSaveInterval: 999 } }],
  ])('refuses %s and changes nothing', (_case, record) => {
    const { system } = makeSystem();
    system.addComment('stay', at);
    const before = system.exportData();
    expect(system.importData(record)).toBe(false);
    expect(system.exportData()).toEqual(before);
  });

  it('importing {} changes nothing and succeeds; an empty list replaces; a partial config takes defaults', () => {
    const { system } = makeSystem();
    system.addComment('x', at);
    system.updateConfig({ syncEnabled: true, notificationEnabled: false });
    expect(system.importData({})).toBe(true);
    expect(system.getComments()).toHaveLength(1);
    expect(system.importData({ comments: [], config: { syncEnabled: true } })).toBe(true);
    expect(system.getComments()).toEqual([]);
    expect(system.getConfig()).toEqual({ ...defaultCommentConfig, syncEnabled: true });
  });

  it('refuses an interval under a second; a new interval restarts the periodic save', () => {
    vi.useFakeTimers();
    vi.spyOn(Logger, 'warn').mockImplementation(() => {});
    const { system, storage } = makeSystem();
    expect(system.updateConfig({ autoSaveInterval: 500 })).toBe(false);
    expect(system.getConfig().autoSaveInterval).toBe(30000);
    expect(system.updateConfig({ autoSaveInterval: 2000 })).toBe(true);
    storage.items.clear();
    vi.advanceTimersByTime(1999);
    expect(storage.items.size).toBe(0);
    vi.advanceTimersByTime(1);
    expect(storage.items.size).toBe(3);
  });

  it('clearing all data resets the configuration too', () => {
    const { system } = makeSystem();
    system.addComment('x', at);
    system.updateConfig({ notificationEnabled: false });
    const heard: CommentNotification[][] = [];
    system.subscribeToNotifications((list) => heard.push(list));
    system.clearAllData();
    expect(system.exportData()).toEqual({ comments: [], notifications: [], config: defaultCommentConfig });
    expect(heard).toHaveLength(2);
  });
});
