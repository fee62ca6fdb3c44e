// The comment system's lists as React state, following its changes.
import { useEffect, useState } from 'react';
import { CommentSystem } from './CommentSystem';
import type { Comment, CommentNotification } from './commentTypes';

export function useCommentList(system: CommentSystem, active = true): Comment[] {
  const [comments, setComments] = useState<Comment[]>(() => system.getComments());
  useEffect(() => (active ? system.subscribeToComments(setComments) : undefined), [system, active]);
  return comments;
}

export function useNotificationList(system: CommentSystem, active = true): CommentNotification[] {
  const [notifications, setNotifications] = useState<CommentNotification[]>(() => system.getNotifications());
  useEffect(() => (active ? system.subscribeToNotifications(setNotifications) : undefined), [system, active]);
  return notifications;
}

/** Unread notifications of the page's comment system, for the badge on "评论". */
export function useUnreadCommentCount(): number {
  return useNotificationList(CommentSystem.getInstance()).filter((notification) => !notification.read).length;
}
