// The comments pinned to the canvas, their replies, the notifications and the
// settings. Subscribers hear every change; everything is saved on each change
// and again on a timer.
import { generateId } from '../../base/generateId';
import { Logger } from '../../base/logger';
import type { StorageBacking } from '../../base/safeStorage';
import { storedRecord, type StoredRecord } from '../../base/storedRecord';
import { configFrom, importedParts, isCommentList, isConfigPatch, isNotificationList } from './commentRecords';
import { extractMentions, filterComments, sortComments } from './commentRules';
import {
  LOCAL_USER,
  MAX_NOTIFICATIONS,
  commentStorageKeys as keys,
  defaultCommentConfig,
  type Comment,
  type CommentAuthor,
  type CommentConfig,
  type CommentData,
  type CommentFilter,
  type CommentNotification,
  type CommentPosition,
  type CommentReply,
  type CommentSortOrder,
  type NotificationType,
} from './commentTypes';

export const LOAD_FAILED = '[CommentSystem] Failed to load from storage:';
export const SAVE_FAILED = '[CommentSystem] Failed to save to storage:';
export const CONFIG_REFUSED = '[CommentSystem] Configuration refused:';
export const NEW_COMMENT_MESSAGE = '添加了新评论';
export const REPLY_MESSAGE = '回复了你的评论';

type Listener<T> = (items: T[]) => void;

export interface CommentSystemOptions {
  backing?: () => StorageBacking;
  now?: () => Date;
  makeId?: () => string;
}

const copy = <T,>(value: T): T => structuredClone(value);

export class CommentSystem {
  private static instance: CommentSystem | null = null;

  static getInstance(): CommentSystem {
    CommentSystem.instance ??= new CommentSystem();
    return CommentSystem.instance;
  }

  /** For tests: the next getInstance starts from storage again. */
  static resetInstance(): void {
    CommentSystem.instance?.destroy();
    CommentSystem.instance = null;
  }

  // Each key is read on its own: a damaged one keeps its defaults and costs the others nothing.
  private readonly commentsRecord: StoredRecord<Comment[]>;
  private readonly notificationsRecord: StoredRecord<CommentNotification[]>;
  private readonly configRecord: StoredRecord<CommentConfig>;
  private timer: ReturnType<typeof setInterval> | null = null;
  private readonly now: () => Date;
  private readonly makeId: () => string;

  constructor(options: CommentSystemOptions = {}) {
    this.now = options.now ?? (() => new Date());
    this.makeId = options.makeId ?? generateId;
    const logged = {
      backing: options.backing,
      noticeGroup: 'CommentSystem',
      onReadFailed: (error: unknown) => Logger.warn(LOAD_FAILED, error),
      onWriteFailed: (error: unknown) => Logger.warn(SAVE_FAILED, error),
    };
    this.commentsRecord = storedRecord<Comment[]>({ key: keys.comments, initial: () => [], read: (value) => (isCommentList(value) ? value : null), ...logged });
    this.notificationsRecord = storedRecord<CommentNotification[]>({
      key: keys.notifications,
      initial: () => [],
      read: (value) => (isNotificationList(value) ? value.slice(0, MAX_NOTIFICATIONS) : null),
      ...logged,
    });
    this.configRecord = storedRecord({
      key: keys.config,
      initial: () => ({ ...defaultCommentConfig }),
      read: (value) => (isConfigPatch(value) ? configFrom(value) : null),
      ...logged,
    });
    this.startAutoSave();
  }

  private get comments(): Comment[] {
    return this.commentsRecord.get();
  }

  private get notifications(): CommentNotification[] {
    return this.notificationsRecord.get();
  }

  private get config(): CommentConfig {
    return this.configRecord.get();
  }

  /** Writes every record again, so one refused while the storage was full is kept once there is room. */
  private save(): void {
    this.commentsRecord.save();
    this.notificationsRecord.save();
    this.configRecord.save();
  }

  private startAutoSave(): void {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = setInterval(() => this.save(), this.config.autoSaveInterval);
  }

  /** Replaces one comment by what `change` makes of it; undefined (and nothing changed) when there is none. */
  private changeComment(id: string, change: (comment: Comment) => Comment | null): Comment | undefined {
    const index = this.comments.findIndex((candidate) => candidate.id === id);
    if (index < 0) return undefined;
    const next = change(this.comments[index]);
    if (!next) return undefined;
    this.commentsRecord.set(this.comments.map((comment, at) => (at === index ? next : comment)));
    return next;
  }

  private setNotifications(notifications: CommentNotification[]): void {
    this.notificationsRecord.set(notifications);
  }

  private stamp(): string {
    return this.now().toISOString();
  }

  subscribeToComments(listener: Listener<Comment>): () => void {
    const stop = this.commentsRecord.subscribe((comments) => listener(copy(comments)));
    listener(copy(this.comments));
    return stop;
  }

  subscribeToNotifications(listener: Listener<CommentNotification>): () => void {
    const stop = this.notificationsRecord.subscribe((notifications) => listener(copy(notifications)));
    listener(copy(this.notifications));
    return stop;
  }

  addComment(content: string, position: CommentPosition, tags: string[] = [], author: CommentAuthor = LOCAL_USER): Comment | undefined {
    if (!content.trim()) return undefined;
    const now = this.stamp();
    const comment: Comment = {
      id: this.makeId(),
      content,
      author: { ...author },
      position: { ...position },
      createdAt: now,
      updatedAt: now,
      resolved: false,
      replies: [],
      mentions: extractMentions(content),
      tags: [...tags],
    };
    this.commentsRecord.set([...this.comments, comment]);
    this.createNotification('new_comment', comment.id, author, NEW_COMMENT_MESSAGE);
    return copy(comment);
  }

  updateComment(id: string, content: string): Comment | undefined {
    if (!content.trim()) return undefined;
    const comment = this.changeComment(id, (current) => ({ ...current, content, updatedAt: this.stamp(), mentions: extractMentions(content) }));
    return comment && copy(comment);
  }

  deleteComment(id: string): boolean {
    if (!this.comments.some((comment) => comment.id === id)) return false;
    this.commentsRecord.set(this.comments.filter((comment) => comment.id !== id));
    return true;
  }

  addReply(commentId: string, content: string, author: CommentAuthor = LOCAL_USER): CommentReply | undefined {
    const comment = this.comments.find((candidate) => candidate.id === commentId);
    if (!comment || !content.trim()) return undefined;
    const now = this.stamp();
    const reply: CommentReply = { id: this.makeId(), content, author: { ...author }, createdAt: now, updatedAt: now, mentions: extractMentions(content) };
    this.changeComment(commentId, (current) => ({ ...current, replies: [...current.replies, reply], updatedAt: now }));
    const ownComment = author.isCurrentUser && comment.author.id === author.id;
    if (!ownComment) this.createNotification('reply', comment.id, author, REPLY_MESSAGE, reply.id);
    return copy(reply);
  }

  updateReply(commentId: string, replyId: string, content: string): CommentReply | undefined {
    const comment = this.comments.find((candidate) => candidate.id === commentId);
    const reply = comment?.replies.find((candidate) => candidate.id === replyId);
    if (!comment || !reply || !content.trim()) return undefined;
    const now = this.stamp();
    const changed: CommentReply = { ...reply, content, updatedAt: now, mentions: extractMentions(content) };
    this.changeComment(commentId, (current) => ({
      ...current,
      replies: current.replies.map((candidate) => (candidate.id === replyId ? changed : candidate)),
      updatedAt: now,
    }));
    return copy(changed);
  }

  deleteReply(commentId: string, replyId: string): boolean {
    const comment = this.comments.find((candidate) => candidate.id === commentId);
    if (!comment?.replies.some((reply) => reply.id === replyId)) return false;
    const now = this.stamp();
    this.changeComment(commentId, (current) => ({ ...current, replies: current.replies.filter((reply) => reply.id !== replyId), updatedAt: now }));
    return true;
  }

  resolveComment(id: string, resolved = true): Comment | undefined {
    const comment = this.changeComment(id, (current) => ({ ...current, resolved, updatedAt: this.stamp() }));
    return comment && copy(comment);
  }

  getComments(filter?: CommentFilter): Comment[] {
    return copy(filterComments(this.comments, filter));
  }

  getComment(id: string): Comment | undefined {
    const comment = this.comments.find((candidate) => candidate.id === id);
    return comment && copy(comment);
  }

  sortComments(comments: readonly Comment[], order: CommentSortOrder | string): Comment[] {
    return sortComments(comments, order);
  }

  createNotification(type: NotificationType, commentId: string, fromUser: CommentAuthor, message: string, replyId?: string): void {
    if (!this.config.notificationEnabled) return;
    const notification: CommentNotification = {
      id: this.makeId(),
      type,
      commentId,
      ...(replyId === undefined ? {} : { replyId }),
      fromUser: { ...fromUser },
      message,
      read: false,
      createdAt: this.stamp(),
    };
    this.setNotifications([notification, ...this.notifications].slice(0, MAX_NOTIFICATIONS));
  }

  getNotifications(): CommentNotification[] {
    return copy(this.notifications);
  }

  getUnreadNotifications(): CommentNotification[] {
    return copy(this.notifications.filter((notification) => !notification.read));
  }

  markNotificationAsRead(id: string): void {
    if (!this.notifications.some((candidate) => candidate.id === id)) return;
    this.setNotifications(this.notifications.map((notification) => (notification.id === id ? { ...notification, read: true } : notification)));
  }

  markAllNotificationsAsRead(): void {
    this.setNotifications(this.notifications.map((notification) => ({ ...notification, read: true })));
  }

  clearNotifications(): void {
    this.setNotifications([]);
  }

  getConfig(): CommentConfig {
    return { ...this.config };
  }

  /** Merges the given fields; a field of the wrong type or an interval under a second refuses the whole change. */
  updateConfig(patch: Partial<CommentConfig>): boolean {
    if (!isConfigPatch(patch)) {
      Logger.warn(CONFIG_REFUSED, patch);
      return false;
    }
    this.configRecord.set({ ...this.config, ...configFrom({ ...this.config, ...patch }) });
    if (patch.autoSaveInterval !== undefined) this.startAutoSave();
    return true;
  }

  exportData(): CommentData {
    return { comments: copy(this.comments), notifications: copy(this.notifications), config: { ...this.config } };
  }

  /** Replaces each part the record holds; false, with nothing changed, when any part has the wrong shape. */
  importData(record: unknown): boolean {
    const parts = importedParts(record);
    if (!parts) return false;
    if (parts.config) {
      const intervalChanged = parts.config.autoSaveInterval !== this.config.autoSaveInterval;
      this.configRecord.set(parts.config);
      if (intervalChanged) this.startAutoSave();
    }
    this.commentsRecord.set(parts.comments ? copy(parts.comments) : [...this.comments]);
    this.setNotifications(parts.notifications ? copy(parts.notifications).slice(0, MAX_NOTIFICATIONS) : [...this.notifications]);
    return true;
  }

  clearAllData(): void {
    const intervalChanged = this.config.autoSaveInterval !== defaultCommentConfig.autoSaveInterval;
    this.configRecord.set({ ...defaultCommentConfig });
    if (intervalChanged) this.startAutoSave();
    this.commentsRecord.set([]);
    this.setNotifications([]);
  }

  destroy(): void {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
    this.commentsRecord.dropSubscribers();
    this.notificationsRecord.dropSubscribers();
  }
}
