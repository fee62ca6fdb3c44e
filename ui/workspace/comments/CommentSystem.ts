// The comments pinned to the canvas, their replies, the notifications and the
// settings. Subscribers hear every change; everything is saved on each change
// and again on a timer.
import { generateId } from '../../base/generateId';
import { Logger } from '../../base/logger';
import { safeStateStorage } from '../../base/safeStorage';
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
  backing?: () => Storage;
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

  private comments: Comment[] = [];
  private notifications: CommentNotification[] = [];
  private config: CommentConfig = { ...defaultCommentConfig };
  private commentListeners = new Set<Listener<Comment>>();
  private notificationListeners = new Set<Listener<CommentNotification>>();
  private timer: ReturnType<typeof setInterval> | null = null;
  private readonly storage;
  private readonly now: () => Date;
  private readonly makeId: () => string;

  constructor(options: CommentSystemOptions = {}) {
    this.storage = safeStateStorage({ backing: options.backing });
    this.now = options.now ?? (() => new Date());
    this.makeId = options.makeId ?? generateId;
    this.load();
    this.startAutoSave();
  }

  private readKey(key: string, apply: (value: unknown) => void): void {
    try {
      const text = this.storage.getItem(key) as string | null;
      if (text !== null) apply(JSON.parse(text));
    } catch (error) {
      Logger.warn(LOAD_FAILED, error);
    }
  }

  // Each key is read on its own: a damaged one keeps its defaults and costs the others nothing.
  private load(): void {
    this.readKey(keys.comments, (value) => {
      if (!isCommentList(value)) throw new TypeError(`${keys.comments}: 格式错误`);
      this.comments = value;
    });
    this.readKey(keys.notifications, (value) => {
      if (!isNotificationList(value)) throw new TypeError(`${keys.notifications}: 格式错误`);
      this.notifications = value.slice(0, MAX_NOTIFICATIONS);
    });
    this.readKey(keys.config, (value) => {
      if (!isConfigPatch(value)) throw new TypeError(`${keys.config}: 格式错误`);
      this.config = configFrom(value);
    });
  }

  private save(): void {
    try {
      this.storage.setItem(keys.comments, JSON.stringify(this.comments));
      this.storage.setItem(keys.notifications, JSON.stringify(this.notifications));
      this.storage.setItem(keys.config, JSON.stringify(this.config));
    } catch (error) {
      Logger.warn(SAVE_FAILED, error);
    }
  }

  private startAutoSave(): void {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = setInterval(() => this.save(), this.config.autoSaveInterval);
  }

  private tellComments(): void {
    for (const listener of this.commentListeners) listener(copy(this.comments));
  }

  private tellNotifications(): void {
    for (const listener of this.notificationListeners) listener(copy(this.notifications));
  }

  private changedComments(): void {
    this.tellComments();
    this.save();
  }

  private stamp(): string {
    return this.now().toISOString();
  }

  subscribeToComments(listener: Listener<Comment>): () => void {
    this.commentListeners.add(listener);
    listener(copy(this.comments));
    return () => void this.commentListeners.delete(listener);
  }

  subscribeToNotifications(listener: Listener<CommentNotification>): () => void {
    this.notificationListeners.add(listener);
    listener(copy(this.notifications));
    return () => void this.notificationListeners.delete(listener);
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
    this.comments.push(comment);
    this.changedComments();
    this.createNotification('new_comment', comment.id, author, NEW_COMMENT_MESSAGE);
    return copy(comment);
  }

  updateComment(id: string, content: string): Comment | undefined {
    const comment = this.comments.find((candidate) => candidate.id === id);
    if (!comment || !content.trim()) return undefined;
    Object.assign(comment, { content, updatedAt: this.stamp(), mentions: extractMentions(content) });
    this.changedComments();
    return copy(comment);
  }

  deleteComment(id: string): boolean {
    const index = this.comments.findIndex((comment) => comment.id === id);
    if (index < 0) return false;
    this.comments.splice(index, 1);
    this.changedComments();
    return true;
  }

  addReply(commentId: string, content: string, author: CommentAuthor = LOCAL_USER): CommentReply | undefined {
    const comment = this.comments.find((candidate) => candidate.id === commentId);
    if (!comment || !content.trim()) return undefined;
    const now = this.stamp();
    const reply: CommentReply = { id: this.makeId(), content, author: { ...author }, createdAt: now, updatedAt: now, mentions: extractMentions(content) };
    comment.replies.push(reply);
    comment.updatedAt = now;
    this.changedComments();
    const ownComment = author.isCurrentUser && comment.author.id === author.id;
    if (!ownComment) this.createNotification('reply', comment.id, author, REPLY_MESSAGE, reply.id);
    return copy(reply);
  }

  updateReply(commentId: string, replyId: string, content: string): CommentReply | undefined {
    const comment = this.comments.find((candidate) => candidate.id === commentId);
    const reply = comment?.replies.find((candidate) => candidate.id === replyId);
    if (!comment || !reply || !content.trim()) return undefined;
    const now = this.stamp();
    Object.assign(reply, { content, updatedAt: now, mentions: extractMentions(content) });
    comment.updatedAt = now;
    this.changedComments();
    return copy(reply);
  }

  deleteReply(commentId: string, replyId: string): boolean {
    const comment = this.comments.find((candidate) => candidate.id === commentId);
    const index = comment?.replies.findIndex((reply) => reply.id === replyId) ?? -1;
    if (!comment || index < 0) return false;
    comment.replies.splice(index, 1);
    comment.updatedAt = this.stamp();
    this.changedComments();
    return true;
  }

  resolveComment(id: string, resolved = true): Comment | undefined {
    const comment = this.comments.find((candidate) => candidate.id === id);
    if (!comment) return undefined;
    Object.assign(comment, { resolved, updatedAt: this.stamp() });
    this.changedComments();
    return copy(comment);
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
    this.notifications = [notification, ...this.notifications].slice(0, MAX_NOTIFICATIONS);
    this.tellNotifications();
    this.save();
  }

  getNotifications(): CommentNotification[] {
    return copy(this.notifications);
  }

  getUnreadNotifications(): CommentNotification[] {
    return copy(this.notifications.filter((notification) => !notification.read));
  }

  markNotificationAsRead(id: string): void {
    const notification = this.notifications.find((candidate) => candidate.id === id);
    if (!notification) return;
    notification.read = true;
    this.tellNotifications();
    this.save();
  }

  markAllNotificationsAsRead(): void {
    for (const notification of this.notifications) notification.read = true;
    this.tellNotifications();
    this.save();
  }

  clearNotifications(): void {
    this.notifications = [];
    this.tellNotifications();
    this.save();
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
    this.config = { ...this.config, ...configFrom({ ...this.config, ...patch }) };
    this.save();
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
    if (parts.comments) this.comments = copy(parts.comments);
    if (parts.notifications) this.notifications = copy(parts.notifications).slice(0, MAX_NOTIFICATIONS);
    if (parts.config) {
      const intervalChanged = parts.config.autoSaveInterval !== this.config.autoSaveInterval;
      this.config = parts.config;
      if (intervalChanged) this.startAutoSave();
    }
    this.tellComments();
    this.tellNotifications();
    this.save();
    return true;
  }

  clearAllData(): void {
    const intervalChanged = this.config.autoSaveInterval !== defaultCommentConfig.autoSaveInterval;
    this.comments = [];
    this.notifications = [];
    this.config = { ...defaultCommentConfig };
    if (intervalChanged) this.startAutoSave();
    this.tellComments();
    this.tellNotifications();
    this.save();
  }

  destroy(): void {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
    this.commentListeners.clear();
    this.notificationListeners.clear();
  }
}
