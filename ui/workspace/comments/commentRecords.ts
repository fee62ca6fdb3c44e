// Shape checks for comment data read from storage or an imported file.
import {
  MIN_AUTO_SAVE_INTERVAL,
  defaultCommentConfig,
  type Comment,
  type CommentAuthor,
  type CommentConfig,
  type CommentNotification,
  type CommentReply,
} from './commentTypes';
import { isFiniteNumber as isNumber, isRecord as isObject, isText, isTextList } from '../../base/plainObject';


function isAuthor(value: unknown): value is CommentAuthor {
  return isObject(value) && isText(value.id) && isText(value.name) && typeof value.isCurrentUser === 'boolean';
}

function isReply(value: unknown): value is CommentReply {
  return (
    isObject(value) && isText(value.id) && isText(value.content) && isAuthor(value.author) &&
    isText(value.createdAt) && isText(value.updatedAt) && isTextList(value.mentions)
  );
}

export function isComment(value: unknown): value is Comment {
  if (!isObject(value)) return false;
  const position = value.position;
  return (
    isText(value.id) && isText(value.content) && isAuthor(value.author) && isObject(position) &&
    isNumber(position.x) && isNumber(position.y) && isNumber(position.zoomLevel) && position.zoomLevel > 0 &&
    (position.associatedNodeId === undefined || isText(position.associatedNodeId)) &&
    isText(value.createdAt) && isText(value.updatedAt) && typeof value.resolved === 'boolean' &&
    Array.isArray(value.replies) && value.replies.every(isReply) && isTextList(value.mentions) && isTextList(value.tags)
  );
}

export function isNotification(value: unknown): value is CommentNotification {
  return (
    isObject(value) && isText(value.id) && (value.type === 'new_comment' || value.type === 'reply') &&
    isText(value.commentId) && (value.replyId === undefined || isText(value.replyId)) && isAuthor(value.fromUser) &&
    isText(value.message) && typeof value.read === 'boolean' && isText(value.createdAt)
  );
}

export const isCommentList = (value: unknown): value is Comment[] => Array.isArray(value) && value.every(isComment);
export const isNotificationList = (value: unknown): value is CommentNotification[] => Array.isArray(value) && value.every(isNotification);

/** Whether each given field has its right type; the interval at least a second. */
export function isConfigPatch(value: unknown): value is Partial<CommentConfig> {
  if (!isObject(value)) return false;
  const { showResolvedComments, notificationEnabled, autoSaveInterval, syncEnabled } = value;
  const flag = (field: unknown) => field === undefined || typeof field === 'boolean';
  return (
    flag(showResolvedComments) && flag(notificationEnabled) && flag(syncEnabled) &&
    (autoSaveInterval === undefined || (isNumber(autoSaveInterval) && autoSaveInterval >= MIN_AUTO_SAVE_INTERVAL))
  );
}

/** A whole configuration: the known fields given, the defaults for the rest. */
export function configFrom(patch: Partial<CommentConfig>): CommentConfig {
  const config: CommentConfig = { ...defaultCommentConfig };
  if (patch.showResolvedComments !== undefined) config.showResolvedComments = patch.showResolvedComments;
  if (patch.notificationEnabled !== undefined) config.notificationEnabled = patch.notificationEnabled;
  if (patch.autoSaveInterval !== undefined) config.autoSaveInterval = patch.autoSaveInterval;
  if (patch.syncEnabled !== undefined) config.syncEnabled = patch.syncEnabled;
  return config;
}

/** What an imported record may replace; null when any part has the wrong shape. */
export function importedParts(value: unknown): { comments?: Comment[]; notifications?: CommentNotification[]; config?: CommentConfig } | null {
  if (!isObject(value)) return null;
  const parts: { comments?: Comment[]; notifications?: CommentNotification[]; config?: CommentConfig } = {};
  if (value.comments !== undefined) {
    if (!isCommentList(value.comments)) return null;
    parts.comments = value.comments;
  }
  if (value.notifications !== undefined) {
    if (!isNotificationList(value.notifications)) return null;
    parts.notifications = value.notifications;
  }
  if (value.config !== undefined) {
    if (!isConfigPatch(value.config)) return null;
    parts.config = configFrom(value.config);
  }
  return parts;
}
